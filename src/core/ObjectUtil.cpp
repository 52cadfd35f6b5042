/*
 * Checks the scene objects it is handed, then forwards to the engine. Need and Tran turn a null or
 * destroyed pointer into a logged ObjectUtilError through Fail, and MainCamera does the same for a
 * missing camera; the member name passed along ends up in the message. The checks run before the
 * engine call that changes something, so a failed call leaves the scene as it was. The only state
 * kept here is vec3, which LerpCameraPos overwrites.
 */
#include "core/ObjectUtil.h"

#include <string>
#include <string_view>

#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/device/Handheld.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"

namespace kelm::core {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

Vector3 ObjectUtil::vec3{0, 0, 0};

namespace {

// Never returns, so code after a failed check needs no further branch. Fail("SetTexture", "object
// Box has no SpriteRenderer") throws the text "ObjectUtil.SetTexture: object Box has no
// SpriteRenderer".
[[noreturn]] void Fail(std::string_view member, const std::string& message) {
    engine::Log::WarningF("ObjectUtil.{0}: {1}", member, message);
    throw ObjectUtilError("ObjectUtil." + std::string(member) + ": " + message);
}

// Hands back the pointer it was given, so a check and the call that uses the pointer fit in one
// expression. The last argument only changes the wording of the message.
template <class T>
T* Need(std::string_view member, T* object, std::string_view what = "object") {
    if (engine::IsNull(object)) Fail(member, "the " + std::string(what) + " is null or destroyed");
    return object;
}

// Only the object is checked; its transform is passed on without a test of its own.
Transform* Tran(std::string_view member, GameObject* go) { return Need(member, go)->transform(); }

// Asks the engine at each call and keeps no pointer, so a change of main camera between two calls
// is picked up.
engine::Camera* MainCamera(std::string_view member) {
    engine::Camera* camera = engine::Camera::main();
    if (engine::IsNull(camera)) Fail(member, "there is no main camera");
    return camera;
}

// Shared by SetCameraPos and LogPos, so both print a position in the same form.
std::string Describe(const Vector3& v) { return engine::Format("({0}, {1}, {2})", v.x, v.y, v.z); }

}  // namespace

void ObjectUtil::SetActive(GameObject* go, bool flag) { Need("SetActive", go)->SetActive(flag); }

bool ObjectUtil::GetObjectActive(GameObject* go) { return Need("GetObjectActive", go)->activeInHierarchy(); }

Transform* ObjectUtil::GetTransform(GameObject* go) { return Tran("GetTransform", go); }

Transform* ObjectUtil::GetCameraTran() { return MainCamera("GetCameraTran")->transform(); }

void ObjectUtil::SetCameraPos(float x, float y, float z) {
    engine::Camera* camera = MainCamera("SetCameraPos");
    // Logged before the move, so the line shows the position the camera is leaving.
    engine::Log::Info("ObjectUtil.SetCameraPos: camera " + camera->name() + " at " +
                      Describe(camera->transform()->position()));
    camera->transform()->set_position(Vector3(x, y, z));
}

// The step is a share of the distance still left, so the camera slows down as it nears the target
// and the call must be repeated each frame. With frames of 0.02 s the step is 0.1: from x = 0
// toward x = 10 the camera goes to 1, then to 1.9.
void ObjectUtil::LerpCameraPos(float x, float z) {
    Transform* t = MainCamera("LerpCameraPos")->transform();
    const Vector3 current = t->position();
    // Taking the current height as the target height makes the y difference zero, so only x and z
    // move.
    vec3 = Vector3(x, current.y, z);
    // Without the clamp a long frame would overshoot: 0.3 s gives 1.5, which is cut to 1. Frames
    // of 0.2 s or more therefore finish the move at once.
    const float step = engine::Clamp01(engine::Time::Current().deltaTime() * 5.0f);
    // a + (b - a) * 1 can miss b by rounding; a full step lands on the target itself.
    t->set_position(step >= 1.0f ? vec3 : current + (vec3 - current) * step);
}

void ObjectUtil::SetObjectTransform(Transform* t, const Vector3& v) {
    Need("SetObjectTransform", t, "transform")->set_localPosition(v);
}
void ObjectUtil::SetObjectTransform(GameObject* go, const Vector3& v) {
    Tran("SetObjectTransform", go)->set_localPosition(v);
}
void ObjectUtil::SetObjectTransform(GameObject* go, float x, float y, float z) {
    Tran("SetObjectTransform", go)->set_localPosition(Vector3(x, y, z));
}
void ObjectUtil::SetObjectTransform(Transform* t, float x, float y, float z) {
    Need("SetObjectTransform", t, "transform")->set_localPosition(Vector3(x, y, z));
}

Vector3 ObjectUtil::GetLocalPosition(GameObject* go) { return Tran("GetLocalPosition", go)->localPosition(); }
Vector3 ObjectUtil::GetLocalPosition(Transform* t) { return Need("GetLocalPosition", t, "transform")->localPosition(); }

void ObjectUtil::LogPos(GameObject* go) { engine::Log::Info(Describe(Tran("LogPos", go)->position())); }

void ObjectUtil::SetObjectLocalRotation(Transform* t, float x, float y, float z) {
    Need("SetObjectLocalRotation", t, "transform")->set_localEulerAngles(Vector3(x, y, z));
}

void ObjectUtil::SetObjectRotation(Transform* t, float x, float y, float z) {
    Need("SetObjectRotation", t, "transform")->set_eulerAngles(Vector3(x, y, z));
}

void ObjectUtil::AddObjectRotation(Transform* t, float x, float y, float z) {
    // The check stands alone here because the transform is used twice below.
    Need("AddObjectRotation", t, "transform");
    // Adds axis by axis to the angles read back from the engine and does not compose two
    // rotations. A y angle of 350 plus 20 is passed on as 370, with no wrapping here.
    t->set_eulerAngles(t->eulerAngles() + Vector3(x, y, z));
}

void ObjectUtil::SetScale(GameObject* go, float x, float y, float z) {
    Tran("SetScale", go)->set_localScale(Vector3(x, y, z));
}
void ObjectUtil::SetScale(GameObject* go, const Vector3& scale) { Tran("SetScale", go)->set_localScale(scale); }

// The parent is checked before the template, so when both are null the error names the object.
GameObject* ObjectUtil::AttachChild(GameObject* parent, const engine::ObjectTemplate* objectTemplate) {
    Transform* p = Tran("AttachChild", parent);
    if (!objectTemplate) Fail("AttachChild", "the object template is null");
    return engine::Instantiate(*objectTemplate, p, false);
}

// Both checks finish before the engine call, so a bad parent leaves the child where it was. A null
// parent raises too, so this member cannot move an object to the top level.
void ObjectUtil::SetParent(GameObject* child, GameObject* parent) {
    Tran("SetParent", child)->SetParent(Tran("SetParent", parent), true);
}
void ObjectUtil::SetParent(Transform* child, Transform* parent) {
    Need("SetParent", child, "transform")->SetParent(Need("SetParent", parent, "transform"), true);
}

void ObjectUtil::SetTexture(GameObject* go, engine::Sprite* sprite) {
    auto* renderer = Need("SetTexture", go)->GetComponent<engine::SpriteRenderer>();
    // Only the renderer is required; the sprite goes through untested because null is a valid
    // value for it.
    if (!renderer) Fail("SetTexture", "object " + go->name() + " has no SpriteRenderer");
    renderer->set_sprite(sprite);
}

void ObjectUtil::ReSetSpriteRendererColor(engine::SpriteRenderer* renderer, float r, float g, float b, float a) {
    Need("ReSetSpriteRendererColor", renderer, "sprite renderer")->set_color(engine::Color{r, g, b, a});
}

// Reads the whole colour, replaces alpha and writes it back, so red, green and blue survive: (1,
// 0.5, 0, 1) with 0.25 becomes (1, 0.5, 0, 0.25). The value is not clamped here.
void ObjectUtil::ReSetSpriteRendererAlpha(engine::SpriteRenderer* renderer, float Newalpha) {
    engine::Color c = Need("ReSetSpriteRendererAlpha", renderer, "sprite renderer")->color();
    c.a = Newalpha;
    renderer->set_color(c);
}

void ObjectUtil::DestoryObj(GameObject* go) { engine::Destroy(Need("DestoryObj", go)); }

void ObjectUtil::Vibrate() { engine::Handheld::Vibrate(); }

}  // namespace kelm::core
