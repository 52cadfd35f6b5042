#include "lua/ScriptValue.h"

namespace kelm::lua {

ScriptValue ScriptValue::FromResults(engine::lua::LuaResults results) {
    ScriptValue v;
    if (results.size() == 1) {
        v.value_ = std::move(results.front());
    } else if (results.size() > 1) {
        v.list_ = true;
        v.values_ = std::move(results);
    }
    return v;
}

engine::lua::LuaResults ScriptValue::values() const {
    if (list_) return values_;
    if (value_.IsNil()) return {};
    return {value_};
}

}  // namespace kelm::lua
