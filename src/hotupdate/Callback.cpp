#include "hotupdate/Callback.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log/Log.h"

namespace kelm::hotupdate {

Callback::Callback(std::function<void()> fn) {
    if (!fn) return;
    auto state = std::make_shared<State>();
    state->fn = std::move(fn);
    state->key = state.get();
    state_ = std::move(state);
}

Callback::Callback(engine::lua::LuaRef function, const void* key) {
    if (function.IsNil()) return;
    auto state = std::make_shared<State>();
    state->lua = std::move(function);
    state->key = key;
    state_ = std::move(state);
}

void Callback::operator()() const {
    if (!state_) return;
    if (state_->fn)
        state_->fn();
    else
        state_->lua.Call<void>();
}

const engine::lua::LuaRef& Callback::luaFunction() const {
    static const engine::lua::LuaRef none;
    return state_ ? state_->lua : none;
}

void Callback::CallShielded(const std::vector<Callback>& list, const char* what) {
    // A copy: a callback may change the list it came from.
    const std::vector<Callback> calls = list;
    for (const Callback& cb : calls) {
        try {
            cb();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string(what) + " callback failed: " + e.what());
        } catch (...) {
            engine::Log::Error(std::string(what) + " callback failed with an unknown exception");
        }
    }
}

void Callback::AddOnce(std::vector<Callback>& list, const Callback& cb) {
    if (!cb || std::find(list.begin(), list.end(), cb) != list.end()) return;
    list.push_back(cb);
}

void Callback::Remove(std::vector<Callback>& list, const Callback& cb) {
    if (!cb) return;
    list.erase(std::remove(list.begin(), list.end(), cb), list.end());
}

}  // namespace kelm::hotupdate
