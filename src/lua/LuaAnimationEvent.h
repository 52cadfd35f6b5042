#pragma once
// Lets Lua attach functions to the named events of animation clips on one scene
// object. Clips call DoAction with the event name; keys "<name>_<instance id>" keep
// objects that use the same name apart.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/lua/LuaRef.h"

namespace kelm::lua {

class LuaAnimationEvent : public engine::Behaviour {
    KELM_COMPONENT(LuaAnimationEvent, engine::Behaviour)
public:
    static std::map<std::string, engine::lua::LuaRef> events;

    std::vector<std::string> cacheEventNames;
    std::map<std::string, std::string> realNameDic;

    // Throws LuaException when callback is no function.
    void AddEvent(const std::string& name, const engine::lua::LuaRef& callback);
    void RemoveEvent(const std::string& name);
    // Calls this object's function for eventName with no arguments; skipped when none is
    // registered or its environment was disposed. Errors of the function propagate.
    void DoAction(const std::string& eventName);
    void ClearEvents();
    static void Clear();

    // "<name>_<instance id of the object>", remembered per name.
    const std::string& EventKey(const std::string& name);

    bool ReceiveMessage(std::string_view method, const std::string& argument) override;
    void OnDestroy() override;
};

}  // namespace kelm::lua
