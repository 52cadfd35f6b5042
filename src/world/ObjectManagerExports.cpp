/*
 * Binds the object registry and its records to Lua, so scripts can create, recycle, move and
 * destroy objects by id. Members whose signature fits are bound directly. Lambdas stand in where
 * an overload must be chosen or an argument may be left out, since a member pointer does not carry
 * C++ default arguments. Records expose their state through getters, and only RecycleTimeSamp can
 * be written from a script.
 */
#include "world/ObjectManagerExports.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "engine/object/Ref.h"
#include "world/ObjData.h"
#include "world/ObjectManager.h"

namespace kelm::world {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::lua::LuaClass;

// The quoted names are what scripts use: renaming a C++ member leaves scripts working, while
// changing a string here breaks them. The getter for m_obj reads through the Ref, so a destroyed
// object arrives as null.
void RegisterObjectManagerExports(engine::lua::LuaEnv& env) {
    // Records are made by the registry only: no constructor.
    LuaClass<ObjData>(env, "ObjData")
        .Property("Uuid", [](const ObjData& d) { return d.Uuid; })
        .Property("TemplateName", [](const ObjData& d) { return d.TemplateName; })
        .Property("RemoveAtParent", [](const ObjData& d) { return d.RemoveAtParent; })
        .Property("m_obj", [](const ObjData& d) { return d.m_obj.Get(); })
        .Property(
            "RecycleTimeSamp", [](const ObjData& d) { return d.RecycleTimeSamp; },
            [](ObjData& d, int32_t stamp) { d.RecycleTimeSamp = stamp; })
        .Property("isUsed", [](const ObjData& d) { return d.isUsed; })
        .Property("inCache", [](const ObjData& d) { return d.inCache; });

    // Scripts can construct a manager and assign it to Instance. The property passes a shared_ptr,
    // so a holder of the previous manager keeps it alive after the replacement. CreateOrGetObj is
    // registered once per overload, and each lambda names the one it calls.
    LuaClass<ObjectManager>(env, "ObjectManager")
        .Constructor<>()
        .StaticProperty(
            "Instance", [] { return ObjectManager::Instance; },
            [](std::shared_ptr<ObjectManager> m) { ObjectManager::Instance = std::move(m); })
        .Method("Init", &ObjectManager::Init)
        .Method("CreateOrGetObj", [](ObjectManager& m, const std::string& name) { return m.CreateOrGetObj(name); })
        .Method("CreateOrGetObj", [](ObjectManager& m, const std::string& name,
                                     Transform* father) { return m.CreateOrGetObj(name, father); })
        .Method("CreateAndGetObj", &ObjectManager::CreateAndGetObj)
        .Method("GetObjById", &ObjectManager::GetObjById)
        .Method("RecycleObj",
                [](ObjectManager& m, int32_t id, std::optional<int32_t> timeStamp, std::optional<bool> withOutParent) {
                    // Repeats the defaults declared in the header, and the two must be kept in
                    // step. Id 12 alone becomes RecycleObj(12, 0, false), which pools at once
                    // under the current parent.
                    m.RecycleObj(id, timeStamp.value_or(0), withOutParent.value_or(false));
                })
        .Method("RecycleObjWithOutParent",
                [](ObjectManager& m, int32_t id, std::optional<int32_t> timeStamp) {
                    // Only the delay is optional; the member itself passes true for the parent
                    // flag.
                    m.RecycleObjWithOutParent(id, timeStamp.value_or(0));
                })
        .Method("MoveOneToPool", &ObjectManager::MoveOneToPool)
        .Method("MoveToPool", &ObjectManager::MoveToPool)
        .Method("OnUpdate", &ObjectManager::OnUpdate)
        .Method("GetComponent", [](ObjectManager& m, int32_t id,
                                   std::string_view componentName) { return m.GetComponent(id, componentName); })
        .Method("SetParentById", &ObjectManager::SetParentById)
        .Method("SetParent", &ObjectManager::SetParent)
        .Method("SetActive", &ObjectManager::SetActive)
        .Method("SetLocalPos", &ObjectManager::SetLocalPos)
        .Method("SetPos", &ObjectManager::SetPos)
        .Method("SetRota", &ObjectManager::SetRota)
        .Method("Rotate", &ObjectManager::Rotate)
        .Method("SetScale", &ObjectManager::SetScale)
        .Method("SetDetailScale", &ObjectManager::SetDetailScale)
        .Method("SetObjName", &ObjectManager::SetObjName)
        .Method("SetObjLayer",
                [](ObjectManager& m, int32_t id, int32_t layer, std::optional<bool> isSetChild) {
                    // Without the flag, only the object's own layer changes.
                    m.SetObjLayer(id, layer, isSetChild.value_or(false));
                })
        .Method("NewObject", &ObjectManager::NewObject)
        // A Ref, so an object Lua kept after it was destroyed reads as null, not as an error.
        .Method("ObjectIsNull", [](const ObjectManager& m, Ref<GameObject> obj) { return m.ObjectIsNull(obj.Get()); })
        .Method("DestroyAll", &ObjectManager::DestroyAll);
}

}  // namespace kelm::world
