/*
 * Ties a component to its owner and to the current world: identity and activity are read from the
 * owning GameObject, while routines and delayed calls go to the world's scheduler with this
 * component as the owner.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace kelm::engine {

const ComponentType& Component::StaticType() {
    static const ComponentType* type = [] {
        // Component as its own base leaves the base pointer null, which ends every IsA walk.
        static ComponentType t = ComponentType::Make<Component, Component>("Component");
        t.copy = [](const Component&, Component&, const CloneMap&) {};  // nothing of its own to copy
        ComponentRegistry::Register(t);
        return &t;
    }();
    return *type;
}

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

// Unlike transform(), name, tag and CompareTag need an owner to be set.
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

bool Component::isActiveAndEnabled() const {
    return IsAlive() && !destroying_ && owner_ && owner_->activeInHierarchy() && IsEnabledSelf();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return World::Current().scheduler().Start(this, std::move(routine));
}
// The handle alone picks the routine; this component is not passed along.
void Component::StopRoutine(RoutineHandle handle) { World::Current().scheduler().Stop(handle); }
void Component::StopAllRoutines() { World::Current().scheduler().StopOwner(this); }
void Component::Invoke(std::function<void()> fn, float seconds) {
    World::Current().scheduler().Invoke(this, std::move(fn), seconds);
}
void Component::CancelInvoke() { World::Current().scheduler().CancelInvokes(this); }
bool Component::IsInvoking() const { return World::Current().scheduler().HasInvokes(this); }

// A disabled source makes set_enabled look at the copy's object, so the copy must be attached
// first.
void Behaviour::CopyFrom(const Behaviour& source, const CloneMap&) { set_enabled(source.enabled_); }

void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The new flag is already stored, so an inactive object keeps the choice without a moment
    // being delivered now.
    if (!IsAlive() || destroying_ || !gameObject()->activeInHierarchy()) return;
    if (value)
        World::Current().DeliverEnable(this);
    else
        World::Current().DeliverDisable(this);
}

}  // namespace kelm::engine
