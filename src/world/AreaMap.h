#pragma once
// The area overlay on the world map: hands the overlay material of its sprite renderer a
// colour palette, a type per area (from Lua) and the cell count that goes with its size.
#include <string_view>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"
#include "world/MaterialInstances.h"

namespace kelm::world {

class AreaMap : public engine::Behaviour {
    KELM_COMPONENT(AreaMap, engine::Behaviour)
public:
    // The overlay's colours, handed to the material as "_ColorType".
    static const std::vector<engine::Color>& Palette();
    static constexpr float kMinSize = 8.0f;

    std::vector<engine::Color> tempColor = Palette();
    // Its renderer's own instance of the overlay material; null until taken.
    engine::Ref<engine::Material> mat;
    float curSize = 0.0f;

    // curSize := max(size, 8), the object's local scale := curSize on every axis, and
    // "_CellNum" := curSize / 100.
    void UpdateAreaSize(float size);
    // "TypeList" := list.
    void SetColorId(const std::vector<float>& list);

    // Takes the material instance; without a SpriteRenderer and a material it logs an error,
    // and each call above raises one until both are there.
    void Awake() override;
    // Frees the material instance.
    void OnDestroy() override;

private:
    // The instance, taken now if need be; raises an error naming `what` when there is none.
    engine::Material* RequireMaterial(std::string_view what);
    // Null, with the reason in `why`, when the object has no sprite renderer with a material.
    engine::Material* TakeMaterial(std::string* why);

    MaterialInstances instances_;
};

}  // namespace kelm::world
