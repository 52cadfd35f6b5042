/*
 * Pushing a view boxes the address of the host map under a class made for that Map type, whose
 * metamethods then work on the map directly. Each metamethod first recovers the map from argument
 * 1 through MapOf, and runs inside ExceptionBarrier because conversions and lookups may throw.
 * Iteration keeps no C++ iterator between steps: the previous key, handed back by Lua, is the
 * whole state.
 */
#pragma once
// Host maps exported in place: Lua reads and writes the C++ map itself, no copy.
//
//   static std::map<std::string, int> scores;
//   LuaClass<Game>(env, "Game").StaticProperty("Scores", [] { return LuaMapView(scores); });
//   -- Lua: Game.Scores.alice = 3 writes the map, Game.Scores.alice = nil erases the key
#include <lua.hpp>

#include <utility>

#include "engine/lua/LuaBarrier.h"
#include "engine/lua/LuaClassInfo.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaStack.h"

namespace kelm::engine::lua {

// A host map that Lua reads and changes in place: t[k], t[k] = v (nil erases),
// pairs(t) and #t. The map must outlive every Lua use of the view.
template <class Map>
class LuaMapView {
public:
    explicit LuaMapView(Map& map) : map_(&map) {}
    Map& map() const { return *map_; }

private:
    Map* map_;
};

namespace detail {

// The class must match exactly, so a view of another Map type is refused before the cast. The
// class is null until a first view of this type is pushed.
template <class Map>
Map& MapOf(lua_State* L) {
    Box* box = ToBox(L, 1);
    const ClassInfo* cls = ClassOf<LuaMapView<Map>>(L);
    if (!box || !cls || box->cls != cls) ThrowExpected(L, 1, "LuaMapView");
    return *static_cast<Map*>(box->ptr);
}

template <class Map>
int MapIndex(lua_State* L) {
    using K = typename Map::key_type;
    Map& map = MapOf<Map>(L);
    // A key of the wrong type reads as nil, while writing with one throws.
    if (Stack<K>::Score(L, 2) == 0) {
        lua_pushnil(L);
        return 1;
    }
    auto it = map.find(Stack<K>::Get(L, 2));
    if (it == map.end()) {
        lua_pushnil(L);
        return 1;
    }
    PushOne<const typename Map::mapped_type&>(L, it->second);
    return 1;
}

template <class Map>
int MapNewIndex(lua_State* L) {
    using K = typename Map::key_type;
    using V = typename Map::mapped_type;
    Map& map = MapOf<Map>(L);
    K key;
    try {
        key = Stack<K>::Get(L, 2);
    } catch (const TypeMismatch& e) {
        throw LuaException("bad key for LuaMapView (" + e.message() + ")");
    }
    // The key is converted first, so a bad key throws even when erasing; erasing an absent key
    // does nothing.
    if (lua_isnil(L, 3)) {
        map.erase(key);
        return 0;
    }
    try {
        // std::move is only a cast here: the value is converted before the map is touched, so a
        // bad value leaves it unchanged.
        map.insert_or_assign(std::move(key), Stack<V>::Get(L, 3));
    } catch (const TypeMismatch& e) {
        throw LuaException("bad value for LuaMapView (" + e.message() + ")");
    }
    return 0;
}

template <class Map>
int MapLen(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(MapOf<Map>(L).size()));
    return 1;
}

template <class Map>
int MapNext(lua_State* L) {
    using K = typename Map::key_type;
    Map& map = MapOf<Map>(L);
    auto it = map.begin();
    // Nil starts the traversal. With keys 1, 2, 3, a call with 2 resumes at 3, even if 2 was just
    // erased from an ordered map.
    if (!lua_isnoneornil(L, 2)) {
        K key = Stack<K>::Get(L, 2);
        if constexpr (requires { map.upper_bound(key); }) {
            // Ordered maps resume after the key, so erasing during pairs is safe.
            it = map.upper_bound(key);
        } else {
            // Without an order to resume from, the previous key must still be present.
            it = map.find(key);
            if (it == map.end()) throw LuaException("LuaMapView changed during traversal");
            ++it;
        }
    }
    if (it == map.end()) {
        lua_pushnil(L);
        return 1;
    }
    CheckStack(L, 2);
    PushOne<const K&>(L, it->first);
    PushOne<const typename Map::mapped_type&>(L, it->second);
    return 2;
}

template <class Map>
int MapPairs(lua_State* L) {
    // Called only for its check, so a wrong argument fails in pairs itself and not at the first
    // step.
    MapOf<Map>(L);
    lua_pushcfunction(L, &ExceptionBarrier<&MapNext<Map>>);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

}  // namespace detail

template <class Map>
struct LuaType<LuaMapView<Map>> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const LuaMapView<Map>& view) {
        using namespace detail;
        ClassInfo* cls = ClassOf<LuaMapView<Map>>(L);
        // Registered on the first push, once per Map type; later pushes reuse the class.
        if (!cls) {
            cls = RegisterClass(L, typeid(LuaMapView<Map>), "LuaMapView", false, nullptr, nullptr, nullptr, true);
            SetMetamethod(L, cls, "__index", &ExceptionBarrier<&MapIndex<Map>>);
            SetMetamethod(L, cls, "__newindex", &ExceptionBarrier<&MapNewIndex<Map>>);
            SetMetamethod(L, cls, "__len", &ExceptionBarrier<&MapLen<Map>>);
            SetMetamethod(L, cls, "__pairs", &ExceptionBarrier<&MapPairs<Map>>);
        }
        // The box holds the map's address, not the view's, so a temporary view is fine.
        PushPlain(L, cls, typeid(LuaMapView<Map>), &view.map());
    }
    static LuaMapView<Map> Get(lua_State* L, int idx) {
        detail::Box* box = detail::ToBox(L, idx);
        const detail::ClassInfo* cls = detail::ClassOf<LuaMapView<Map>>(L);
        if (!box || !cls || box->cls != cls) ThrowExpected(L, idx, "LuaMapView");
        return LuaMapView<Map>(*static_cast<Map*>(box->ptr));
    }
    static int Score(lua_State* L, int idx) {
        detail::Box* box = detail::ToBox(L, idx);
        return (box && box->cls == detail::ClassOf<LuaMapView<Map>>(L)) ? 3 : 0;
    }
};

}  // namespace kelm::engine::lua
