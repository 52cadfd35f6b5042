#pragma once
// Routes the skeletal-animation events and completions of every listener in the scene to
// two Lua callbacks, with the listener's object id and the event's or animation's name.
#include <string>

#include "engine/core/Component.h"
#include "engine/lua/LuaCallback.h"

namespace kelm::world {

class SkeletonAnimManager : public engine::Behaviour {
    KELM_COMPONENT(SkeletonAnimManager, engine::Behaviour)
public:
    using Callback = engine::lua::LuaCallback<int, std::string>;

    // The manager that woke last and is not destroyed; null when there is none.
    static SkeletonAnimManager* Instance();

    // Set from Lua; none by default. Kept Lua functions do nothing once their environment
    // is disposed.
    Callback onDelegateSkeletonEvents;
    Callback onDelegateSkeletonCompleteEvents;

    // Call the callback when it is set; what it raises reaches the caller.
    void DelegateSkeletonEvents(int uuid, const std::string& eventName);
    void DelegateSkeletonCompleteEvent(int uuid, const std::string& animName);

    void Awake() override;
    // Clears both callbacks, and Instance while it is this manager.
    void OnDestroy() override;
};

}  // namespace kelm::world
