#pragma once
// A terrain; the host keeps only its light-map placement.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kelm::engine {

class Terrain : public Behaviour {
    KELM_COMPONENT(Terrain, Behaviour)
public:
    // Index into LightmapSettings::lightmaps; -1 for none.
    int lightmapIndex() const { return lightmapIndex_; }
    void set_lightmapIndex(int index) { lightmapIndex_ = index; }
    // x, y scale and z, w offset of the light-map coordinates.
    Vector4 lightmapScaleOffset() const { return lightmapScaleOffset_; }
    void set_lightmapScaleOffset(const Vector4& v) { lightmapScaleOffset_ = v; }

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    int lightmapIndex_ = -1;
    Vector4 lightmapScaleOffset_{1, 1, 0, 0};
};

}  // namespace kelm::engine
