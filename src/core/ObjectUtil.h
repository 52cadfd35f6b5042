#pragma once
// One-line operations on scene objects, transforms, sprite renderers and the main
// camera, for Lua scripts. Static; the constructor only exists so Lua can make one.
//
// A null or destroyed argument, an object without the component a member needs, and a
// scene without a main camera raise ObjectUtilError, logged once as a warning
// "ObjectUtil.<member>: <message>". Angles are Euler angles in degrees.
#include <stdexcept>

#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/SpriteRenderer.h"

namespace kelm::core {

class ObjectUtilError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ObjectUtil {
public:
    ObjectUtil() = default;

    // Target of the last LerpCameraPos call.
    static engine::Vector3 vec3;

    static void SetActive(engine::GameObject* go, bool flag);
    // Active in the hierarchy: false also under an inactive parent.
    static bool GetObjectActive(engine::GameObject* go);
    static engine::Transform* GetTransform(engine::GameObject* go);
    static engine::Transform* GetCameraTran();
    // Logs the main camera at information level, then sets its world position.
    static void SetCameraPos(float x, float y, float z);
    // One smoothing step toward (x, camera height, z) by frame time x 5, clamped to
    // [0, 1]; a step of 1 lands exactly on the target.
    static void LerpCameraPos(float x, float z);

    // All set the local position, not the world one.
    static void SetObjectTransform(engine::Transform* t, const engine::Vector3& v);
    static void SetObjectTransform(engine::GameObject* go, const engine::Vector3& v);
    static void SetObjectTransform(engine::GameObject* go, float x, float y, float z);
    static void SetObjectTransform(engine::Transform* t, float x, float y, float z);
    static engine::Vector3 GetLocalPosition(engine::GameObject* go);
    static engine::Vector3 GetLocalPosition(engine::Transform* t);
    // Logs the world position at information level.
    static void LogPos(engine::GameObject* go);

    static void SetObjectLocalRotation(engine::Transform* t, float x, float y, float z);
    static void SetObjectRotation(engine::Transform* t, float x, float y, float z);
    // World Euler angles plus (x, y, z), set back as the world rotation.
    static void AddObjectRotation(engine::Transform* t, float x, float y, float z);
    static void SetScale(engine::GameObject* go, float x, float y, float z);
    static void SetScale(engine::GameObject* go, const engine::Vector3& scale);

    // A new instance of the template under parent, its values taken relative to the
    // parent; null (the engine logs why) when the template makes nothing.
    static engine::GameObject* AttachChild(engine::GameObject* parent, const engine::ObjectTemplate* objectTemplate);
    // Re-parents keeping world position, rotation and scale.
    static void SetParent(engine::GameObject* child, engine::GameObject* parent);
    static void SetParent(engine::Transform* child, engine::Transform* parent);

    // The sprite of the object's sprite renderer (a null sprite clears it).
    static void SetTexture(engine::GameObject* go, engine::Sprite* sprite);
    static void ReSetSpriteRendererColor(engine::SpriteRenderer* renderer, float r, float g, float b, float a);
    static void ReSetSpriteRendererAlpha(engine::SpriteRenderer* renderer, float Newalpha);
    // Destroys the object at the end of the frame.
    static void DestoryObj(engine::GameObject* go);
    static void Vibrate();
};

}  // namespace kelm::core
