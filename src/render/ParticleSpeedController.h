#pragma once
// Scales the playback speed of the particle systems and animators under an object.
#include <vector>

#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"

namespace kelm::engine {
class GameObject;
}

namespace kelm::render {

class ParticleSpeedController : public engine::Behaviour {
    KELM_COMPONENT(ParticleSpeedController, engine::Behaviour)
public:
    void Awake() override;

    // Collects again the particle systems, then the animators, of its object and its active children.
    void ResetParticleList();
    // Sets the simulation speed of the collected particle systems, then the speed of the
    // collected animators; those destroyed since are skipped.
    void ResetSpeed(float speed);
    // The same for everything under mainObject and its active children now, nothing kept.
    // A missing object is a warning and changes nothing.
    static void SetObjectParticleSpeed(engine::GameObject* mainObject, float speed);
    void ClearList();

    const std::vector<engine::Ref<engine::ParticleSystem>>& particleSystems() const { return _particleSystems; }
    const std::vector<engine::Ref<engine::Animator>>& animators() const { return _animators; }

private:
    std::vector<engine::Ref<engine::ParticleSystem>> _particleSystems;
    std::vector<engine::Ref<engine::Animator>> _animators;
};

}  // namespace kelm::render
