// The object model as game scripts see it, with the engine's member names.
#include "engine/core/CoreExports.h"

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/lua/LuaClass.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

namespace {

using lua::LuaClass;
using lua::LuaEnum;
using lua::LuaEnv;

// Binds the object classes with bases ahead of the classes derived from them: Object, then
// GameObject and Component, then Behaviour and Transform. A member pointer is used where the C++
// signature can be exposed as it is. A lambda steps in to choose an overload, to leave a default
// argument to C++, or to adapt a parameter.
void ExportObjects(LuaEnv& env) {
    // Destroy is bound twice, with and without a delay, so the short form keeps whatever C++ does
    // by default. DontDestroyOnLoad takes a GameObject reference, not any Object. No name is bound
    // at this level; GameObject and Component each bind their own.
    LuaClass<Object>(env, "Object")
        .Method("GetInstanceID", &Object::GetInstanceID)
        // A Ref, so destroying what is already gone stays quiet.
        .Static("Destroy", [](Ref<Object> o) { Destroy(o.Get()); })
        .Static("Destroy", [](Ref<Object> o, float delay) { Destroy(o.Get(), delay); })
        .Static("DestroyImmediate", [](Ref<Object> o) { DestroyImmediate(o.Get()); })
        .Static("DontDestroyOnLoad", [](Ref<GameObject> go) { DontDestroyOnLoad(go.Get()); });

    // Construction from Lua goes through GameObject::Create, with or without a name. Activity is
    // read-only as a property and changes through SetActive. Components are added and looked up by
    // class name, since a script cannot supply a C++ template argument. The gameObject property
    // returns the object itself, so script code can read it on an object and on a component alike.
    LuaClass<GameObject, Object>(env, "GameObject")
        .Constructor([] { return GameObject::Create(); })
        .Constructor([](std::string name) { return GameObject::Create(std::move(name)); })
        .Static("Find", [](std::string_view name) { return GameObject::Find(name); })
        .Static("FindWithTag", [](std::string_view tag) { return GameObject::FindWithTag(tag); })
        .Static("FindGameObjectsWithTag", [](std::string_view tag) { return GameObject::FindGameObjectsWithTag(tag); })
        .Property("name", &GameObject::name, [](GameObject& g, std::string n) { g.set_name(std::move(n)); })
        .Property("tag", &GameObject::tag, [](GameObject& g, std::string t) { g.set_tag(std::move(t)); })
        .Property("layer", &GameObject::layer, &GameObject::set_layer)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Property("transform", &GameObject::transform)
        .Property("gameObject", [](GameObject& g) { return &g; })
        .Method("SetActive", &GameObject::SetActive)
        .Method("CompareTag", &GameObject::CompareTag)
        .Method("AddComponent", [](GameObject& g, std::string_view type) { return g.AddComponent(type); })
        .Method("GetComponent", [](const GameObject& g, std::string_view type) { return g.GetComponent(type); });

    // No constructor is bound, because a component belongs on a GameObject; scripts get one from
    // AddComponent. Name and tag are the owner's and have no setter here, so a script changes them
    // through gameObject.
    LuaClass<Component, Object>(env, "Component")
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Property("name", &Component::name)
        .Property("tag", &Component::tag)
        .Property("isActiveAndEnabled", &Component::isActiveAndEnabled)
        .Method("CompareTag", &Component::CompareTag)
        .Method("GetComponent", [](const Component& c, std::string_view type) -> Component* {
            // Component itself offers only the template lookup, so the search by name goes through
            // the owner. It covers the components of the same object and gives null when there is
            // no owner.
            return c.gameObject() ? c.gameObject()->GetComponent(type) : nullptr;
        });

    // Assigning enabled runs set_enabled and not a bare field write. On a live behaviour whose
    // object is active, a changed value therefore asks the world to deliver OnEnable or OnDisable,
    // while assigning the current value does nothing.
    LuaClass<Behaviour, Component>(env, "Behaviour").Property("enabled", &Behaviour::enabled, &Behaviour::set_enabled);

    // The numbers are cast from the C++ enum, so scripts that use the names follow a reordering
    // there. A script with a number written out would not.
    LuaEnum(env, "Space",
            {{"World", static_cast<lua_Integer>(Space::World)}, {"Self", static_cast<lua_Integer>(Space::Self)}});

    // Assigning parent does the same as SetParent with one argument, which leaves the choice of
    // keeping the world pose to the C++ default. The derived values lossyScale, forward, right,
    // up, root and childCount have no setter. Rotate forms differ by argument count: one for
    // eulers, two for axis and degrees, three with a Space. LookAt with one argument accepts a
    // point or a Transform; the latter's position is read once, at the call, so the transform does
    // not go on following it.
    LuaClass<Transform, Component>(env, "Transform")
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::set_localEulerAngles)
        .Property("position", &Transform::position, &Transform::set_position)
        .Property("rotation", &Transform::rotation, &Transform::set_rotation)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("forward", &Transform::forward)
        .Property("right", &Transform::right)
        .Property("up", &Transform::up)
        .Property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p); })
        .Property("root", &Transform::root)
        .Property("childCount", &Transform::childCount)
        .Method("SetParent", [](Transform& t, Transform* p) { return t.SetParent(p); })
        .Method("SetParent", [](Transform& t, Transform* p, bool stays) { return t.SetParent(p, stays); })
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", &Transform::Find)
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("IsChildOf", &Transform::IsChildOf)
        .Method("DetachChildren", &Transform::DetachChildren)
        .Method("SetPositionAndRotation", &Transform::SetPositionAndRotation)
        .Method("TransformPoint", &Transform::TransformPoint)
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
        .Method("TransformDirection", &Transform::TransformDirection)
        .Method("InverseTransformDirection", &Transform::InverseTransformDirection)
        .Method("TransformVector", &Transform::TransformVector)
        .Method("Translate", [](Transform& t, const Vector3& d) { t.Translate(d); })
        .Method("Translate", [](Transform& t, const Vector3& d, Space s) { t.Translate(d, s); })
        // No (eulers, Space) form: a Lua integer would not tell an angle from a Space.
        .Method("Rotate", [](Transform& t, const Vector3& eulers) { t.Rotate(eulers); })
        .Method("Rotate", [](Transform& t, const Vector3& axis, float degrees) { t.Rotate(axis, degrees); })
        .Method("Rotate", [](Transform& t, const Vector3& axis, float degrees, Space s) { t.Rotate(axis, degrees, s); })
        .Method("RotateAround", &Transform::RotateAround)
        .Method("LookAt", [](Transform& t, const Vector3& target) { t.LookAt(target); })
        .Method("LookAt", [](Transform& t, const Vector3& target, const Vector3& up) { t.LookAt(target, up); })
        .Method("LookAt", [](Transform& t, const Transform& target) { t.LookAt(target.position()); });
}

// The bindings keep no Time or World of their own: each access looks up the current one, so they
// stay valid when another world becomes current. Only fixedDeltaTime, timeScale and
// maximumDeltaTime can be assigned, and their setters reach the clock through
// World::Current().time(). The other values are read-only for scripts. All are static properties,
// so a script reads Time.deltaTime without an instance.
void ExportTime(LuaEnv& env) {
    // Time reads the current world; without one the call raises "no world exists".
    LuaClass<Time>(env, "Time")
        .StaticProperty("deltaTime", [] { return Time::Current().deltaTime(); })
        .StaticProperty("unscaledDeltaTime", [] { return Time::Current().unscaledDeltaTime(); })
        .StaticProperty("time", [] { return Time::Current().time(); })
        .StaticProperty("unscaledTime", [] { return Time::Current().unscaledTime(); })
        .StaticProperty("fixedTime", [] { return Time::Current().fixedTime(); })
        .StaticProperty("realtimeSinceStartup", [] { return Time::Current().realtimeSinceStartup(); })
        .StaticProperty("frameCount", [] { return Time::Current().frameCount(); })
        .StaticProperty("inFixedTimeStep", [] { return Time::Current().inFixedTimeStep(); })
        .StaticProperty(
            "fixedDeltaTime", [] { return Time::Current().fixedDeltaTime(); },
            [](float v) { World::Current().time().set_fixedDeltaTime(v); })
        .StaticProperty(
            "timeScale", [] { return Time::Current().timeScale(); },
            [](float v) { World::Current().time().set_timeScale(v); })
        .StaticProperty(
            "maximumDeltaTime", [] { return Time::Current().maximumDeltaTime(); },
            [](float v) { World::Current().time().set_maximumDeltaTime(v); });
}

}  // namespace

// The lambdas bound below capture nothing, so each environment passed in gets the same set of
// classes and no state is shared through them. The current world matters only when a script later
// uses a member.
void RegisterCoreExports(lua::LuaEnv& env) {
    ExportObjects(env);
    ExportTime(env);
}

}  // namespace kelm::engine
