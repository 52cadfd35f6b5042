#pragma once
// The gold-ore highlight: lists the ores under one parent (sorted by name), copies the
// highlight material from a reference object, and on a trigger shows the highlight on
// one ore for a short animation before its own material comes back.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseSingleton.h"
#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class MeshRenderer;
}

namespace kelm::effects {

class GoldOreMgr : public core::BaseSingleton<GoldOreMgr> {
    KELM_COMPONENT(GoldOreMgr, engine::Behaviour)
public:
    static constexpr const char* kScaleStart = "_ScaleStart";
    static constexpr const char* kAnimDuration = "_AnimDuration";

    GoldOreMgr();
    ~GoldOreMgr() override;

    // Takes the highlight material and lists the ores. Neither looks for a duplicate nor
    // marks the object to survive scene loads (the first-access creation does that).
    void Awake() override;
    // Gives every ore still showing the highlight its own material back, then forgets the ores.
    void OnDestroy() override;

    // Null for an index outside the list, without a log.
    engine::GameObject* GetOreAtIndex(int32_t index) const;
    // `effectType` has no effect.
    void TriggerOreAnimation(engine::GameObject* ore, int32_t effectType);
    // Clamped to 0.1 .. 1.0 seconds.
    void SetAnimationDuration(float duration);
    void RefreshOreList();
    const std::vector<engine::Ref<engine::GameObject>>& GetAllOres() const { return goldOres; }

    float AnimationDuration() const { return animationDuration; }
    engine::Material* SpecialMaterial() const { return specialMaterial.get(); }
    // The ore's own material from listing time; null for an ore not listed.
    engine::Material* OreMaterial(const engine::GameObject* ore) const;

    // Orders two names as the root collator does (not byte order: "ore10" < "Ore2").
    static bool NameLess(const std::string& a, const std::string& b);

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    void TakeSpecialMaterial();
    engine::Routine RestoreAfter(engine::Ref<engine::MeshRenderer> renderer, engine::Ref<engine::Material> material,
                                 float seconds);

    std::vector<engine::Ref<engine::GameObject>> goldOres;
    std::map<engine::InstanceId, engine::Ref<engine::Material>> oreMaterials;
    std::string scaleStartId;
    std::string animDurationId;
    float animationDuration = 0.15f;
    std::unique_ptr<engine::Material> specialMaterial;
    std::string referenceMaterialPath = "temp/Jinkuang_xinbian";
    std::string goldOreMeshPath = "ground/ore";
};

}  // namespace kelm::effects
