/*
 * Sets one playback speed on the particle systems and animators under an object. Awake collects
 * them into two lists and ResetSpeed works on those lists, so children added later are not reached
 * until ResetParticleList runs again. The static SetObjectParticleSpeed does both steps at once
 * with temporary lists.
 */
#include "render/ParticleSpeedController.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace kelm::render {

using namespace kelm::engine;

namespace {

template <typename T>
void Collect(const GameObject& root, std::vector<Ref<T>>& into) {
    for (T* c : root.GetComponentsInChildren<T>()) into.emplace_back(c);
}

void Apply(const std::vector<Ref<ParticleSystem>>& systems, const std::vector<Ref<Animator>>& animators, float speed) {
    // The speed is assigned, not multiplied: 2 followed by 0.5 leaves 0.5. Get gives null for a
    // destroyed component, which is skipped.
    for (const auto& ref : systems)
        if (ParticleSystem* ps = ref.Get()) ps->main().simulationSpeed = speed;
    for (const auto& ref : animators)
        if (Animator* a = ref.Get()) a->set_speed(speed);
}

}  // namespace

void ParticleSpeedController::Awake() {
    ClearList();
    ResetParticleList();
}

void ParticleSpeedController::ResetParticleList() {
    // Collect appends, so without this a second call would list the same components twice.
    ClearList();
    Collect(*gameObject(), _particleSystems);
    Collect(*gameObject(), _animators);
}

void ParticleSpeedController::ResetSpeed(float speed) { Apply(_particleSystems, _animators, speed); }

void ParticleSpeedController::SetObjectParticleSpeed(GameObject* mainObject, float speed) {
    if (IsNull(mainObject)) {
        Log::Warning("ParticleSpeedController.SetObjectParticleSpeed: no object; nothing changed");
        return;
    }
    std::vector<Ref<ParticleSystem>> systems;
    std::vector<Ref<Animator>> animators;
    Collect(*mainObject, systems);
    Collect(*mainObject, animators);
    Apply(systems, animators, speed);
}

void ParticleSpeedController::ClearList() {
    _particleSystems.clear();
    _animators.clear();
}

}  // namespace kelm::render
