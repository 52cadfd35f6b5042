#pragma once
// A callback without arguments that keeps its identity through copies, so a set of
// callbacks can hold one only once and a caller can withdraw the one it gave. A
// callback made from a Lua function is the same callback whenever that function comes
// back; one made in C++ is the same for all its copies.
#include <functional>
#include <memory>
#include <vector>

#include "engine/lua/LuaRef.h"

namespace kelm::hotupdate {

class Callback {
public:
    Callback() = default;
    explicit Callback(std::function<void()> fn);
    // A Lua function; identity follows the function. `key` is the function's address.
    Callback(engine::lua::LuaRef function, const void* key);

    explicit operator bool() const { return static_cast<bool>(state_); }
    // Throws what the callback throws (a Lua error as LuaException).
    void operator()() const;
    bool operator==(const Callback& other) const { return key() == other.key(); }

    const void* key() const { return state_ ? state_->key : nullptr; }
    // The Lua function it was made from; nil for C++ callbacks.
    const engine::lua::LuaRef& luaFunction() const;

    // Calls every callback of the list in order; an error raised by one is logged and the
    // next is still called. `what` names the list in the log line.
    static void CallShielded(const std::vector<Callback>& list, const char* what);
    // Adds cb unless the list holds it already; null is ignored.
    static void AddOnce(std::vector<Callback>& list, const Callback& cb);
    static void Remove(std::vector<Callback>& list, const Callback& cb);

private:
    struct State {
        std::function<void()> fn;
        engine::lua::LuaRef lua;
        const void* key = nullptr;
    };
    std::shared_ptr<const State> state_;
};

}  // namespace kelm::hotupdate
