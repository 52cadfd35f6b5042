#pragma once
// A kept Lua value (usually a table or a function), tied to its environment's
// generation: once the environment is disposed every use throws LuaException
// "the Lua environment was disposed" instead of touching the closed state.
//
// Copies share one registry slot. Dropping the last copy never touches the state;
// the slot is freed at the environment's next Step, so copies may die on any thread
// and after Dispose. Everything else is for the main thread.
//
// The templated members convert through the traits of LuaStack.h, which this
// header pulls in at its end (with LuaRefCalls.h, where they are defined).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/lua/LuaEnv.h"

namespace kelm::engine::lua {

namespace detail {
struct RefSlot {
    RefSlot(std::shared_ptr<EnvCore> c, int r, uint64_t g, int t)
        : core(std::move(c)), ref(r), generation(g), type(t) {}
    ~RefSlot();
    RefSlot(const RefSlot&) = delete;
    RefSlot& operator=(const RefSlot&) = delete;

    std::shared_ptr<EnvCore> core;
    int ref;
    uint64_t generation;
    int type;  // LUA_T* of the value
};
}  // namespace detail

class LuaRef {
public:
    // nil
    LuaRef() = default;
    // A reference to the value at idx; nil (or no value) gives an empty reference.
    static LuaRef FromStack(lua_State* L, int idx);

    // LUA_TNIL for an empty reference.
    int Type() const { return slot_ ? slot_->type : LUA_TNIL; }
    bool IsNil() const { return !slot_; }
    bool IsFunction() const { return Type() == LUA_TFUNCTION; }
    bool IsTable() const { return Type() == LUA_TTABLE; }
    // False for nil and once the environment is disposed.
    bool IsValid() const { return slot_ && slot_->core->Alive(slot_->generation); }

    // Pushes the value onto L (nil for an empty reference). Throws LuaException after
    // Dispose or when L belongs to another environment.
    void Push(lua_State* L) const {
        if (!slot_) {
            lua_pushnil(L);
        } else if (slot_->core->Alive(slot_->generation) && &detail::CoreOf(L) == slot_->core.get() &&
                   lua_checkstack(L, 1)) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
        } else {
            ThrowUnpushable(L);
        }
    }

    // Calls the value with the arguments, through lua_pcall with the traceback
    // handler. R is LuaResults (every result), void, one converted value, or a
    // std::tuple of converted values. A Lua error throws LuaException with the
    // message and the traceback.
    template <class R = LuaResults, class... Args>
    R Call(Args&&... args) const;
    // Call for callers whose rule is to skip: an error is logged, the call returns false.
    template <class... Args>
    bool TryCall(Args&&... args) const noexcept;
    // Calls the value with the values of `args` as its arguments, in order; every result.
    LuaResults CallWithList(const std::vector<LuaValue>& args) const;

    // t[key] and t[key] = value, metamethods included.
    template <class T = LuaValue, class K>
    T Get(const K& key) const;
    template <class K, class V>
    void Set(const K& key, const V& value) const;
    // The named field when it holds a function; nil otherwise.
    LuaRef GetFunction(std::string_view name) const;

    // True when both refer to the same slot (copies of one reference).
    bool SameSlot(const LuaRef& other) const { return slot_ == other.slot_; }

    // Internal: the slot, for the conversion code.
    const detail::RefSlot* slot() const { return slot_.get(); }

private:
    [[noreturn]] void ThrowUnpushable(lua_State* L) const;

    std::shared_ptr<detail::RefSlot> slot_;
};

}  // namespace kelm::engine::lua

#include "engine/lua/LuaValue.h"
