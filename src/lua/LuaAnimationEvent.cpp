#include "lua/LuaAnimationEvent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/lua/LuaError.h"

namespace kelm::lua {

using engine::lua::LuaException;
using engine::lua::LuaRef;

std::map<std::string, LuaRef> LuaAnimationEvent::events;

const std::string& LuaAnimationEvent::EventKey(const std::string& name) {
    auto it = realNameDic.find(name);
    if (it != realNameDic.end()) return it->second;
    // Every component sits on an object; the id of this component is the fallback.
    const engine::Object* owner = gameObject();
    if (!owner) owner = this;
    return realNameDic.emplace(name, engine::Format("{0}_{1}", name, owner->GetInstanceID())).first->second;
}

void LuaAnimationEvent::AddEvent(const std::string& name, const LuaRef& callback) {
    if (!callback.IsFunction()) {
        std::string text = "LuaAnimationEvent.AddEvent: the callback of " + name + " is not a function";
        engine::Log::Error(text);
        throw LuaException(text);
    }
    const std::string& key = EventKey(name);
    if (!events.contains(key)) cacheEventNames.push_back(key);
    events[key] = callback;
}

void LuaAnimationEvent::RemoveEvent(const std::string& name) {
    const std::string key = EventKey(name);
    if (events.erase(key) == 0) return;
    auto it = std::find(cacheEventNames.begin(), cacheEventNames.end(), key);
    if (it != cacheEventNames.end()) cacheEventNames.erase(it);
}

void LuaAnimationEvent::DoAction(const std::string& eventName) {
    auto it = events.find(EventKey(eventName));
    if (it == events.end() || !it->second.IsValid()) return;
    LuaRef fn = it->second;  // the function may remove its own entry
    fn.Call<void>();
}

void LuaAnimationEvent::ClearEvents() {
    for (const std::string& key : cacheEventNames) events.erase(key);
    cacheEventNames.clear();
}

void LuaAnimationEvent::Clear() { events.clear(); }

bool LuaAnimationEvent::ReceiveMessage(std::string_view method, const std::string& argument) {
    if (method != "DoAction") return false;
    DoAction(argument);
    return true;
}

void LuaAnimationEvent::OnDestroy() { ClearEvents(); }

}  // namespace kelm::lua
