/*
 * Publishes the area overlay classes and the distance-field calculator to Lua. The calculator is a
 * plain object built from bytes and a number, while AreaMap and AreaTest are components, so
 * constructing one from a script also creates the game object that carries it. AreaZoom has no
 * constructor here and is reached on objects that already have it.
 */
#include "world/AreaExports.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "engine/render/SpriteRenderer.h"
#include "world/AreaMap.h"
#include "world/AreaTest.h"
#include "world/AreaZoom.h"
#include "world/CalculateDistanceField.h"

namespace kelm::world {

using engine::Behaviour;
using engine::Bytes;
using engine::GameObject;
using engine::Ref;
using engine::lua::LuaClass;

namespace {

// A component needs an object: the new one carries the sprite renderer it draws with.
template <class T>
T* OnNewSpriteObject(const char* name) {
    // The renderer is added before T so that T finds it from the start; AreaMap, for one, logs an
    // error in Awake when it is missing. The caller gets the component, not the object.
    GameObject* go = GameObject::Create(name);
    go->AddComponent<engine::SpriteRenderer>();
    return go->AddComponent<T>();
}

}  // namespace

void RegisterAreaExports(engine::lua::LuaEnv& env) {
    (void)AreaMap::StaticType();
    (void)AreaZoom::StaticType();
    (void)AreaTest::StaticType();

    // The grids come back as FloatGrid (the math exports): grid:Get(x, y), 0-based.
    LuaClass<CalculateDistanceField>(env, "CalculateDistanceField")
        .Constructor<Bytes, int>()
        .Method("GetDisField", &CalculateDistanceField::GetDisField)
        .Method("GetTileType", &CalculateDistanceField::GetTileType)
        .Method("CalculateTileType", &CalculateDistanceField::CalculateTileType)
        .Property("checkWidth", &CalculateDistanceField::checkWidth)
        .StaticProperty("PER_LAYER_NUM", [] { return CalculateDistanceField::PER_LAYER_NUM; })
        .StaticProperty("MIN_SIDE", [] { return CalculateDistanceField::MIN_SIDE; })
        .StaticProperty("MAX_SIDE", [] { return CalculateDistanceField::MAX_SIDE; });

    // Size and material are read-only. A script changes the size through UpdateAreaSize, which
    // keeps the scale and the material's cell count in step with it.
    LuaClass<AreaMap, Behaviour>(env, "AreaMap")
        .Constructor([] { return OnNewSpriteObject<AreaMap>("AreaMap"); })
        .Method("UpdateAreaSize", &AreaMap::UpdateAreaSize)
        .Method("SetColorId", &AreaMap::SetColorId)
        .Property("curSize", [](const AreaMap& m) { return m.curSize; })
        .Property("mat", [](const AreaMap& m) { return m.mat.Get(); });

    // The two objects can be assigned: the setters wrap the raw pointer in a Ref, and the getters
    // unwrap it again. The materials have getters only.
    LuaClass<AreaZoom, Behaviour>(env, "AreaZoom")
        .Method("SetColorId", &AreaZoom::SetColorId)
        .Property(
            "area", [](const AreaZoom& z) { return z.area.Get(); },
            [](AreaZoom& z, GameObject* go) { z.area = Ref<GameObject>(go); })
        .Property(
            "border", [](const AreaZoom& z) { return z.border.Get(); },
            [](AreaZoom& z, GameObject* go) { z.border = Ref<GameObject>(go); })
        .Property("areaMat", [](const AreaZoom& z) { return z.areaMat.Get(); })
        .Property("borderMat", [](const AreaZoom& z) { return z.borderMat.Get(); });

    // Nothing but construction is bound for this class itself.
    LuaClass<AreaTest, Behaviour>(env, "AreaTest").Constructor([] { return OnNewSpriteObject<AreaTest>("AreaTest"); });
}

}  // namespace kelm::world
