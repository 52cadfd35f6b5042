#pragma once
// A light; the host keeps what baking left on it: whether and how it was baked, and the
// shadow-mask channel and probe-occlusion index it was given.
#include <nlohmann/json_fwd.hpp>

#include <string>

#include "engine/core/Component.h"

namespace kelm::engine {

enum class LightmapBakeType { Mixed = 1, Baked = 2, Realtime = 4 };
enum class MixedLightingMode { IndirectOnly = 0, Subtractive = 1, Shadowmask = 2 };

struct LightBakingOutput {
    int probeOcclusionLightIndex = -1;
    int occlusionMaskChannel = -1;
    LightmapBakeType lightmapBakeType = LightmapBakeType::Realtime;
    MixedLightingMode mixedLightingMode = MixedLightingMode::IndirectOnly;
    bool isBaked = false;

    friend bool operator==(const LightBakingOutput&, const LightBakingOutput&) = default;
};

class Light : public Behaviour {
    KELM_COMPONENT(Light, Behaviour)
public:
    const LightBakingOutput& bakingOutput() const { return bakingOutput_; }
    void set_bakingOutput(const LightBakingOutput& output) { bakingOutput_ = output; }

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

    // {"isBaked": true, "lightmapBakeType": "Mixed", "mixedLightingMode": "Shadowmask",
    //  "occlusionMaskChannel": 0, "probeOcclusionLightIndex": 0}: every key optional (a key
    // left out keeps what `out` holds). False with `error` set, `out` unchanged, for a value
    // of the wrong shape.
    static bool ReadBakingOutput(const nlohmann::json& json, LightBakingOutput* out, std::string* error);

private:
    void CopyFrom(const Light& source, const CloneMap& map) { bakingOutput_ = source.bakingOutput_; }

    LightBakingOutput bakingOutput_;
};

}  // namespace kelm::engine
