#pragma once
// The scene-wide light-map state: the light-map array that renderers and terrains index
// with their lightmapIndex, the light-map mode and the light-probe set. It is process-wide,
// as the one scene's lighting is; light-map code saves and restores it around its changes.
#include <vector>

#include "engine/render/LightProbes.h"
#include "engine/render/LightmapData.h"

namespace kelm::engine {

enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

class LightmapSettings {
public:
    // A copy: changing it changes nothing until it is set back.
    static std::vector<LightmapData> lightmaps();
    static void set_lightmaps(std::vector<LightmapData> maps);
    static LightmapsMode lightmapsMode();
    static void set_lightmapsMode(LightmapsMode mode);
    // Not owned; null when none is set or the set was destroyed.
    static LightProbes* lightProbes();
    static void set_lightProbes(LightProbes* probes);

    // No light maps, NonDirectional, no probes.
    static void Reset();
};

}  // namespace kelm::engine
