#include "engine/lua/LuaCallable.h"

#include <algorithm>

namespace kelm::engine::lua::detail {

namespace {

std::string CountText(const OverloadSet& set) {
    const int shift = set.kind == SiteKind::Method ? 1 : 0;
    std::vector<std::string> counts;
    for (const auto& o : set.overloads) {
        std::string c = std::to_string(o->minArgs - shift);
        if (o->maxArgs != o->minArgs) c += " to " + std::to_string(o->maxArgs - shift);
        if (std::find(counts.begin(), counts.end(), c) == counts.end()) counts.push_back(c);
    }
    std::string out;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) out += i + 1 == counts.size() ? " or " : ", ";
        out += counts[i];
    }
    return out;
}

std::string ArgTypes(lua_State* L, int first, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i > 0) out += ", ";
        out += TypeNameAt(L, first + i);
    }
    return out;
}

}  // namespace

void ThrowArgError(const Site& site, int param, const TypeMismatch& e) {
    const std::string& name = *site.name;
    std::string where;
    switch (site.kind) {
        case SiteKind::Method:
        case SiteKind::Getter:
        case SiteKind::Setter:
            if (param == 0) {
                if (e.destroyed()) throw LuaException(e.message());
                where = "bad self to '" + name + "'";
            } else if (site.kind == SiteKind::Setter) {
                where = "bad value for '" + name + "'";
            } else {
                where = "bad argument #" + std::to_string(param) + " to '" + name + "'";
            }
            break;
        case SiteKind::StaticSetter:
            where = "bad value for '" + name + "'";
            break;
        default:
            where = "bad argument #" + std::to_string(param + 1) + " to '" + name + "'";
            break;
    }
    throw LuaException(where + " (" + e.message() + ")");
}

// ---- overload choice ------------------------------------------------------------

int Dispatch(lua_State* L, const OverloadSet& set) {
    if (set.unary) lua_settop(L, 1);
    const int n = std::max(0, lua_gettop(L) - set.base + 1);
    const bool method = set.kind == SiteKind::Method;
    const Site site{&set.name, set.kind};
    if (method && n == 0)
        throw LuaException("bad self to '" + set.name + "' (no object; call it with a colon: obj:" + set.name +
                           "(...))");
    // obj.Method(x) instead of obj:Method(x) shifts every argument; name that first.
    if (method && !ToBox(L, 1))
        throw LuaException("bad self to '" + set.name + "' (" + set.owner + " expected, got " + TypeNameAt(L, 1) + ")");

    const Callable* best = nullptr;
    int candidates = 0;
    for (const auto& o : set.overloads) {
        if (n < o->minArgs || n > o->maxArgs) continue;
        ++candidates;
        if (!best) best = o.get();
    }
    if (set.equality && (candidates == 0 || (candidates == 1 && best->Score(L, set.base) == 0))) {
        lua_pushboolean(L, 0);
        return 1;
    }
    if (candidates == 0) {
        throw LuaException("wrong number of arguments to '" + set.name + "' (" + CountText(set) + " expected, got " +
                           std::to_string(n - (method ? 1 : 0)) + ")");
    }
    if (candidates > 1) {
        // By types: Lua integers against floats count, the first registered wins a tie.
        best = nullptr;
        int bestScore = 0;
        for (const auto& o : set.overloads) {
            if (n < o->minArgs || n > o->maxArgs) continue;
            const int score = o->Score(L, set.base);
            if (score > bestScore) {
                bestScore = score;
                best = o.get();
            }
        }
        if (!best && set.equality) {
            lua_pushboolean(L, 0);
            return 1;
        }
        if (!best) {
            const int skip = method ? 1 : 0;
            throw LuaException("no overload of '" + set.name + "' takes (" + ArgTypes(L, set.base + skip, n - skip) +
                               ")");
        }
    }
    return best->Call(L, set.base, site);
}

}  // namespace kelm::engine::lua::detail
