#pragma once
// The light maps baked for a scene root template. When the root is instantiated and the
// component has renderer records, it appends its light maps to the end of the scene's
// light-map list and points each recorded renderer and terrain at them: the record's index
// plus the number of light maps the list held before (the base index, kept for the items
// streamed in later). Every instantiation appends its light maps again.
#include <string_view>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "scenes/RendererInfo.h"

namespace kelm::scenes {

class TemplateLightmapsData : public engine::Behaviour {
    KELM_COMPONENT(TemplateLightmapsData, Behaviour)
public:
    std::vector<RendererInfo> m_RendererInfo;
    std::vector<engine::Ref<engine::Texture2D>> m_LightmapsColor;
    std::vector<engine::Ref<engine::Texture2D>> _lightmaps;  // direction maps, by the colour map's index

    // The light-map count before this component appended its maps; -1 until it has.
    int lightmapBaseIndex() const { return lightmapBaseIndex_; }

    // The record's index rebased on `base`; a negative (unlit) index stays as it is.
    static int Rebase(int recordIndex, int base);

    void Awake() override;
    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    int lightmapBaseIndex_ = -1;
};

}  // namespace kelm::scenes
