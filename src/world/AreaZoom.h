#pragma once
// The zoomed area overlay: two sprite objects, the area fill and its border, whose overlay
// materials get the area palette and a type per area from Lua.
#include <string_view>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"
#include "world/AreaMap.h"
#include "world/MaterialInstances.h"

namespace kelm::world {

class AreaZoom : public engine::Behaviour {
    KELM_COMPONENT(AreaZoom, engine::Behaviour)
public:
    // Set in the scene or from Lua; each needs a SpriteRenderer with a material.
    engine::Ref<engine::GameObject> area;
    engine::Ref<engine::GameObject> border;
    engine::Ref<engine::Material> areaMat;
    engine::Ref<engine::Material> borderMat;
    std::vector<engine::Color> tempColor = AreaMap::Palette();

    // Takes the material instances of area and border again (an instance it did not hold
    // yet gets the palette) and sets "TypeList" := list on both. Raises an error, changing nothing, when
    // either object or its sprite renderer's material is missing.
    void SetColorId(const std::vector<float>& list);

    // Takes both instances and gives them the palette; what is missing is logged as an error.
    void Awake() override;
    // Frees the instances it took.
    void OnDestroy() override;

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    // The instance of one side, given the palette unless it is `held` already; null with the
    // reason in `why`.
    engine::Material* Take(const engine::Ref<engine::GameObject>& side, const engine::Ref<engine::Material>& held,
                           const char* which, std::string* why);

    MaterialInstances instances_;
};

}  // namespace kelm::world
