#pragma once
// What running a chunk gives host code: no value is null, one value is that value,
// two or more are the list itself.
#include <vector>

#include "engine/lua/LuaValue.h"

namespace kelm::lua {

class ScriptValue {
public:
    ScriptValue() = default;
    static ScriptValue FromResults(engine::lua::LuaResults results);

    bool IsNull() const { return !list_ && value_.IsNil(); }
    bool IsList() const { return list_; }
    // The single value (nil when null or a list).
    const engine::lua::LuaValue& value() const { return value_; }
    // Every value when a list; the single value as a one-element list otherwise.
    engine::lua::LuaResults values() const;

private:
    bool list_ = false;
    engine::lua::LuaValue value_;
    engine::lua::LuaResults values_;
};

}  // namespace kelm::lua
