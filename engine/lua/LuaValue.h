#pragma once
// One value crossing between C++ and Lua: nil, boolean, integer, number, string
// (binary-safe), a table, function or other userdata kept by a LuaRef, or a host
// object kept by a Ref (reading null once destroyed).
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/lua/LuaRef.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"

namespace kelm::engine::lua {

class LuaValue {
public:
    enum class Type { Nil, Boolean, Integer, Number, String, Table, Function, Object, Userdata };

    LuaValue() = default;
    LuaValue(std::nullptr_t) {}
    LuaValue(bool b) : type_(Type::Boolean), v_(b) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) LuaValue(T i) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
            if (i > static_cast<T>(INT64_MAX)) {
                type_ = Type::Number;
                v_ = static_cast<double>(i);
                return;
            }
        }
        type_ = Type::Integer;
        v_ = static_cast<int64_t>(i);
    }
    LuaValue(double d) : type_(Type::Number), v_(d) {}
    LuaValue(float f) : type_(Type::Number), v_(static_cast<double>(f)) {}
    LuaValue(std::string s) : type_(Type::String), v_(std::move(s)) {}
    LuaValue(std::string_view s) : type_(Type::String), v_(std::string(s)) {}
    LuaValue(const char* s) : type_(s ? Type::String : Type::Nil) {
        if (s) v_ = std::string(s);
    }
    // A table, function or userdata reference; an empty reference is nil.
    LuaValue(LuaRef ref);
    // A host object; null is nil.
    LuaValue(Object* object);

    Type type() const { return type_; }
    bool IsNil() const { return type_ == Type::Nil; }
    bool IsNumber() const { return type_ == Type::Integer || type_ == Type::Number; }
    bool IsString() const { return type_ == Type::String; }

    // Lua's truth: false only for nil and false.
    bool AsBool() const;
    // Integers, and floats with an integral value; anything else throws LuaException.
    int64_t AsInteger() const;
    // Any number; anything else throws LuaException.
    double AsNumber() const;
    // Strings only; anything else throws LuaException.
    const std::string& AsString() const;
    // The reference of a table, function or userdata; an empty one otherwise.
    const LuaRef& AsRef() const;
    // The host object, or null (also once it is destroyed).
    Object* AsObject() const;
    // Converts through the traits of LuaStack.h in the current environment; a value
    // that does not convert throws LuaException.
    template <class T>
    T As() const;

    // "nil", "boolean", "number", "string", "table", "function", "object", "userdata".
    const char* TypeName() const;
    // Display text: numbers as Lua prints them, strings as they are.
    std::string ToString() const;

    // Numbers compare by value (1 == 1.0), strings by bytes, objects by instance id,
    // references by identity of the Lua value.
    bool operator==(const LuaValue& other) const;

    void Push(lua_State* L) const;
    static LuaValue FromStack(lua_State* L, int idx);

private:
    Type type_ = Type::Nil;
    std::variant<std::monostate, bool, int64_t, double, std::string, LuaRef, Ref<Object>> v_;
};

}  // namespace kelm::engine::lua

#include "engine/lua/LuaStack.h"
