/*
 * Converts values between the Lua stack and C++, and implements reading, comparing and printing
 * them on the C++ side. FromStack picks the variant alternative that matches the Lua type, and
 * Push does the reverse. The tag type_ and the variant v_ must always change together, because the
 * accessors test the tag and then call std::get without a further check. Tables, functions and
 * other userdata stay inside Lua and are held by a LuaRef, so comparing or pushing them needs a
 * usable state, while plain values need none to be compared.
 */
#include "engine/lua/LuaValue.h"

#include <algorithm>

#include "engine/lua/LuaClass.h"

namespace kelm::engine::lua {

namespace {

// AsRef returns a reference, so the empty result must be an object that outlives the call; a local
// would dangle.
const LuaRef kNilRef;

std::string Describe(const LuaValue& v) { return std::string(v.TypeName()); }

}  // namespace

namespace detail {

// Copies the values from index first up to the top and leaves them on the stack. With first = 3
// and top = 5 it returns three values; with first above top the clamped size is 0 and the result
// is empty.
LuaResults CollectResults(lua_State* L, int first) {
    LuaResults out;
    const int top = lua_gettop(L);
    out.reserve(static_cast<size_t>(std::max(0, top - first + 1)));
    for (int i = first; i <= top; ++i) out.push_back(LuaValue::FromStack(L, i));
    return out;
}

// A value that holds a reference must be converted in the environment the reference belongs to, so
// its slot decides first. The current environment is used only for values without a slot, such as
// numbers and strings. On success there is room for four more stack entries.
lua_State* StateForValue(const LuaValue& value) {
    lua_State* L = nullptr;
    if (const RefSlot* slot = value.AsRef().slot()) {
        if (!slot->core->Alive(slot->generation)) throw LuaException("the Lua environment was disposed");
        L = UsableState(*slot->core);
    } else if (LuaEnv* env = LuaEnv::Current()) {
        L = UsableState(*env->core());
    } else {
        throw LuaException("no Lua environment to convert a value in");
    }
    CheckStack(L, 4);
    return L;
}

}  // namespace detail

// A nil reference returns before v_ is set, so the value equals a default-constructed one. Types
// without a tag of their own, such as coroutines, are filed under Userdata.
LuaValue::LuaValue(LuaRef ref) {
    switch (ref.Type()) {
        case LUA_TNIL:
            return;
        case LUA_TTABLE:
            type_ = Type::Table;
            break;
        case LUA_TFUNCTION:
            type_ = Type::Function;
            break;
        default:
            type_ = Type::Userdata;
            break;
    }
    v_ = std::move(ref);
}

LuaValue::LuaValue(Object* object) {
    if (!object) return;
    type_ = Type::Object;
    v_ = Ref<Object>(object);
}

bool LuaValue::AsBool() const {
    if (type_ == Type::Nil) return false;
    if (type_ == Type::Boolean) return std::get<bool>(v_);
    return true;
}

int64_t LuaValue::AsInteger() const {
    if (type_ == Type::Integer) return std::get<int64_t>(v_);
    if (type_ == Type::Number) {
        const double d = std::get<double>(v_);
        // The upper bound is exclusive because 2^63 is a double but does not fit int64_t, while
        // -2^63 does. Casting a double outside the range would be undefined behaviour. 3.0 gives
        // 3; 3.5, NaN and infinity throw.
        if (std::isfinite(d) && std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
        throw LuaException("number has no integer representation");
    }
    throw LuaException("integer expected, got " + Describe(*this));
}

double LuaValue::AsNumber() const {
    if (type_ == Type::Integer) return static_cast<double>(std::get<int64_t>(v_));
    if (type_ == Type::Number) return std::get<double>(v_);
    throw LuaException("number expected, got " + Describe(*this));
}

const std::string& LuaValue::AsString() const {
    if (type_ != Type::String) throw LuaException("string expected, got " + Describe(*this));
    return std::get<std::string>(v_);
}

const LuaRef& LuaValue::AsRef() const {
    if (const auto* r = std::get_if<LuaRef>(&v_)) return *r;
    return kNilRef;
}

Object* LuaValue::AsObject() const {
    if (const auto* r = std::get_if<Ref<Object>>(&v_)) return r->Get();
    return nullptr;
}

const char* LuaValue::TypeName() const {
    switch (type_) {
        case Type::Nil:
            return "nil";
        case Type::Boolean:
            return "boolean";
        case Type::Integer:
        case Type::Number:
            return "number";
        case Type::String:
            return "string";
        case Type::Table:
            return "table";
        case Type::Function:
            return "function";
        case Type::Object:
            return "object";
        case Type::Userdata:
            return "userdata";
    }
    return "?";
}

std::string LuaValue::ToString() const {
    switch (type_) {
        case Type::Nil:
            return "nil";
        case Type::Boolean:
            return std::get<bool>(v_) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<int64_t>(v_));
        case Type::Number:
            return detail::NumberString(std::get<double>(v_));
        case Type::String:
            return std::get<std::string>(v_);
        case Type::Object: {
            const auto& r = std::get<Ref<Object>>(v_);
            // The id is read from the Ref itself, so it can still be printed when Get returns
            // null.
            return r.Get() ? "object " + std::to_string(r.id()) : "destroyed object " + std::to_string(r.id());
        }
        default:
            return TypeName();
    }
}

bool LuaValue::operator==(const LuaValue& other) const {
    if (IsNumber() && other.IsNumber()) {
        // Two integers are compared without going through double, which cannot tell
        // 9007199254740993 from 9007199254740992.
        if (type_ == Type::Integer && other.type_ == Type::Integer)
            return std::get<int64_t>(v_) == std::get<int64_t>(other.v_);
        return AsNumber() == other.AsNumber();
    }
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::Nil:
            return true;
        case Type::Boolean:
            return std::get<bool>(v_) == std::get<bool>(other.v_);
        case Type::String:
            return std::get<std::string>(v_) == std::get<std::string>(other.v_);
        case Type::Object:
            // Ids keep two destroyed objects distinct, whereas Get would give null for both.
            return std::get<Ref<Object>>(v_).id() == std::get<Ref<Object>>(other.v_).id();
        default:
            break;
    }
    const LuaRef& a = AsRef();
    const LuaRef& b = other.AsRef();
    // Sharing a slot settles equality without touching Lua. Otherwise both references must belong
    // to the same core, since values of different Lua states cannot be pushed onto one stack and
    // compared.
    if (a.SameSlot(b)) return true;
    if (!a.IsValid() || !b.IsValid() || a.slot()->core != b.slot()->core) return false;
    lua_State* L = detail::UsableState(*a.slot()->core);
    CheckStack(L, 2);
    detail::StackGuard guard(L);
    a.Push(L);
    b.Push(L);
    // The raw comparison ignores __eq metamethods, so operator== never runs script code here. The
    // guard is declared before the pushes so that it covers both of them.
    return lua_rawequal(L, -1, -2) != 0;
}

void LuaValue::Push(lua_State* L) const {
    // The Lua C API does not grow the stack on a push, so room is reserved first.
    CheckStack(L, 1);
    switch (type_) {
        case Type::Nil:
            lua_pushnil(L);
            break;
        case Type::Boolean:
            lua_pushboolean(L, std::get<bool>(v_) ? 1 : 0);
            break;
        case Type::Integer:
            lua_pushinteger(L, std::get<int64_t>(v_));
            break;
        case Type::Number:
            lua_pushnumber(L, std::get<double>(v_));
            break;
        case Type::String: {
            const auto& s = std::get<std::string>(v_);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case Type::Object:
            detail::PushObject(L, std::get<Ref<Object>>(v_).Get());
            break;
        default:
            AsRef().Push(L);
            break;
    }
}

// Reads the value at idx without popping it. An index past the top yields nil, just like a real
// nil.
LuaValue LuaValue::FromStack(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return {};
        case LUA_TBOOLEAN:
            return LuaValue(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER:
            // The subtype is tested first so that 1 stays an Integer and 1.0 a Number. A numeric
            // string such as "10" never gets here, because lua_type reports it as a string.
            if (lua_isinteger(L, idx)) return LuaValue(static_cast<int64_t>(lua_tointeger(L, idx)));
            return LuaValue(static_cast<double>(lua_tonumber(L, idx)));
        case LUA_TSTRING: {
            size_t n = 0;
            // lua_tolstring rewrites a number in place, but this case only sees strings, so the
            // stack slot is unchanged. The explicit length keeps embedded zero bytes.
            const char* s = lua_tolstring(L, idx, &n);
            return LuaValue(std::string(s, n));
        }
        case LUA_TUSERDATA:
            // Only boxes whose class is marked hostObject become Object values; other userdata is
            // kept by reference.
            if (const detail::Box* box = detail::ToBox(L, idx); box && box->cls->hostObject) {
                // Kept even when destroyed: AsObject then reads null.
                LuaValue v;
                v.type_ = Type::Object;
                v.v_ = box->object;
                return v;
            }
            return LuaValue(LuaRef::FromStack(L, idx));
        default:
            return LuaValue(LuaRef::FromStack(L, idx));
    }
}

}  // namespace kelm::engine::lua
