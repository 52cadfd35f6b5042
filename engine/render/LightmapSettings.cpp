/*
 * Keeps the light-map state in one function-local static that each accessor reads or writes. There
 * is no locking here, so callers must not change it from several threads at once.
 */
#include "engine/render/LightmapSettings.h"

#include <utility>

#include "engine/object/Ref.h"

namespace kelm::engine {

namespace {
struct State {
    std::vector<LightmapData> maps;
    LightmapsMode mode = LightmapsMode::NonDirectional;
    Ref<LightProbes> probes;
};

// Built on the first call, so static initialisers elsewhere can use it whatever their order.
State& Current() {
    static State s;
    return s;
}
}  // namespace

std::vector<LightmapData> LightmapSettings::lightmaps() { return Current().maps; }
void LightmapSettings::set_lightmaps(std::vector<LightmapData> maps) { Current().maps = std::move(maps); }
LightmapsMode LightmapSettings::lightmapsMode() { return Current().mode; }
void LightmapSettings::set_lightmapsMode(LightmapsMode mode) { Current().mode = mode; }
LightProbes* LightmapSettings::lightProbes() { return Current().probes.Get(); }
void LightmapSettings::set_lightProbes(LightProbes* probes) { Current().probes = Ref<LightProbes>(probes); }
void LightmapSettings::Reset() { Current() = State{}; }

}  // namespace kelm::engine
