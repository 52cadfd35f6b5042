/*
 * Finds the enabled cameras, guards the lens settings, and converts points between world, viewport
 * and screen space. The conversions share a few pieces: pixelRect gives the viewport in pixels,
 * aspect its shape, and HalfHeightAt the half height of the view at a depth. The world and screen
 * functions meet in viewport space, so a world point reaches the screen through it and back. None
 * of these results is cached; a call reads the transform, the target size and the lens as they are
 * at that moment.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"

namespace kelm::engine {

// Walks the loaded hierarchy on each call. When several cameras carry the tag, the first in
// hierarchy order wins.
Camera* Camera::main() {
    if (!World::CurrentOrNull()) return nullptr;
    for (Camera* c : allCameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (!World::CurrentOrNull()) return out;
    for (GameObject* root : LoadedRoots())
        for (Camera* c : root->GetComponentsInChildren<Camera>(false))
            if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Camera::set_fieldOfView(float degrees) {
    // Only NaN is refused. An out-of-range angle is clamped instead, so 200 becomes 179.
    if (std::isnan(degrees)) {
        Log::WarningF("Camera '{0}': field of view is NaN; kept {1}", name(), fieldOfView_);
        return;
    }
    fieldOfView_ = Clamp(degrees, 0.00001f, 179.0f);
}

void Camera::set_orthographicSize(float size) {
    // Written as !(size > 0) so that NaN, which fails every comparison, is refused along with zero
    // and negatives.
    if (!(size > 0.0f) || !std::isfinite(size)) {
        Log::WarningF("Camera '{0}': orthographic size {1} must be positive; kept {2}", name(), size,
                      orthographicSize_);
        return;
    }
    orthographicSize_ = size;
}

void Camera::set_nearClipPlane(float v) {
    if (!std::isfinite(v)) {
        Log::WarningF("Camera '{0}': near clip plane {1} is not finite; ignored", name(), v);
        return;
    }
    // The order of the two planes is not checked until projectionMatrix, so near and far can be
    // set one after the other in either order.
    near_ = v;
}

void Camera::set_farClipPlane(float v) {
    if (!std::isfinite(v)) {
        Log::WarningF("Camera '{0}': far clip plane {1} is not finite; ignored", name(), v);
        return;
    }
    far_ = v;
}

void Camera::set_rect(const Rect& r) {
    // Corners are clamped, not the size, so a rect that hangs over the edge loses just the part
    // outside: x -0.5 with width 1 becomes 0 to 0.5.
    float x0 = Clamp01(r.xMin()), y0 = Clamp01(r.yMin());
    float x1 = Clamp01(r.xMax()), y1 = Clamp01(r.yMax());
    // NaN spreads through addition, so one test covers all four corners.
    if (std::isnan(x0 + y0 + x1 + y1)) {
        Log::WarningF("Camera '{0}': viewport rect is not finite; ignored", name());
        return;
    }
    rect_ = Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect Camera::pixelRect() const {
    const RenderTexture* target = targetTexture();
    const float w = static_cast<float>(target ? target->width() : Screen::width());
    const float h = static_cast<float>(target ? target->height() : Screen::height());
    // A rect of (0.5, 0, 0.5, 1) on a 1920x1080 target gives (960, 0, 960, 1080).
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

bool Camera::AddOverlay(Camera* overlay) {
    if (!overlay || overlay == this) {
        Log::WarningF("Camera '{0}': AddOverlay needs another camera", name());
        return false;
    }
    if (renderType_ != CameraRenderType::Base || overlay->renderType() != CameraRenderType::Overlay) {
        Log::WarningF("Camera '{0}': only a Base camera takes overlays, and '{1}' must be an Overlay", name(),
                      overlay->name());
        return false;
    }
    // Overlays destroyed since leave the stack here, so it does not grow with every scene.
    std::erase_if(overlays_, [](const Ref<Camera>& r) { return !r.IsAlive(); });
    for (const auto& r : overlays_)
        if (r.Get() == overlay) {
            Log::WarningF("Camera '{0}': '{1}' is already an overlay", name(), overlay->name());
            return false;
        }
    overlays_.emplace_back(overlay);
    return true;
}

bool Camera::RemoveOverlay(Camera* overlay) {
    // The null test matters because a reference to a destroyed overlay also yields null, and a
    // null argument would match it.
    for (auto it = overlays_.begin(); it != overlays_.end(); ++it)
        if (overlay && it->Get() == overlay) {
            overlays_.erase(it);
            return true;
        }
    return false;
}

std::vector<Camera*> Camera::overlays() const {
    std::vector<Camera*> out;
    // Dead entries are skipped but stay in the list, as this method is const; the next AddOverlay
    // that passes its type checks drops them.
    for (const auto& r : overlays_)
        if (Camera* c = r.Get()) out.push_back(c);
    return out;
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    const Rect p = pixelRect();
    return p.height > 0.0f && p.width > 0.0f ? p.width / p.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    if (!t) return Matrix4x4(1.0f);
    // The object's scale is left out on purpose of the pose: with it, view depths would no longer
    // be world distances.
    return glm::inverse(TRS(t->position(), t->rotation(), Vector3One()));
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic_) {
        // An orthographic view works with a zero or negative near plane; only equal planes fail,
        // since the depth mapping divides by their difference.
        if (far_ == near_) {
            Log::ErrorF("Camera '{0}': near and far clip planes are equal", name());
            return Matrix4x4(1.0f);
        }
        const float h = orthographicSize_, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, near_, far_);
    }
    // Perspective needs 0 < near < far, because depth is divided by the distance from the eye.
    if (!(near_ > 0.0f) || !(far_ > near_)) {
        Log::ErrorF("Camera '{0}': clip planes {1}..{2} are invalid for a perspective camera", name(), near_, far_);
        return Matrix4x4(1.0f);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect(), near_, far_);
}

// At 60 degrees and z = 10 this is 10 * tan(30°), about 5.77. The orthographic value does not
// depend on z, and a negative z gives a negative perspective result.
float Camera::HalfHeightAt(float z) const {
    return orthographic_ ? orthographicSize_ : z * std::tan(glm::radians(fieldOfView_) * 0.5f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 c = MultiplyPoint(worldToCameraMatrix(), world);
    const float hh = HalfHeightAt(c.z);
    const float hw = hh * aspect();
    // A point in the eye plane has no perspective image; report the centre rather than inf.
    if (hh == 0.0f) return {0.5f, 0.5f, c.z};
    // Dividing by the half size gives -1..1, which is moved to 0..1: a point at the top edge has
    // c.y == hh and lands on y = 1. Behind a perspective camera hh and hw are negative, so the
    // image is mirrored through the centre; callers tell this case by z < 0.
    return {0.5f + 0.5f * c.x / hw, 0.5f + 0.5f * c.y / hh, c.z};
}

// Inverse of the last step of WorldToViewportPoint: x = 0.75 becomes 0.5, half way from the centre
// to the right edge at that depth.
Vector3 Camera::ViewportToCamera(const Vector3& v) const {
    const float hh = HalfHeightAt(v.z);
    const float hw = hh * aspect();
    return {(v.x * 2.0f - 1.0f) * hw, (v.y * 2.0f - 1.0f) * hh, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform* t = transform();
    const Vector3 c = ViewportToCamera(viewport);
    // Rotates, then moves, with no scale, to undo worldToCameraMatrix. Without a transform, camera
    // space is taken as world space in both directions.
    return t ? t->position() + t->rotation() * c : c;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect p = pixelRect();
    // An empty viewport would divide by zero below.
    if (p.width <= 0.0f || p.height <= 0.0f) {
        Log::WarningF("Camera '{0}': empty viewport; screen point maps to the centre", name());
        return {0.5f, 0.5f, s.z};
    }
    return {(s.x - p.x) / p.width, (s.y - p.y) / p.height, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Transform* t = transform();
    const Vector3 pos = t ? t->position() : Vector3Zero();
    const Quaternion rot = t ? t->rotation() : QuaternionIdentity();
    // Orthographic rays are parallel: the viewport point moves the start, not the direction.
    if (orthographic_) {
        const Vector3 start = ViewportToCamera({viewport.x, viewport.y, near_});
        return Ray(pos + rot * start, rot * Vector3Forward());
    }
    // Direction through the point at unit depth; start where it meets the near plane.
    const Vector3 dir = ViewportToCamera({viewport.x, viewport.y, 1.0f});
    // dir has z = 1, so dir * near_ has z = near_ and lies on the near plane.
    return Ray(pos + rot * (dir * near_), rot * dir);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

bool Camera::SetSerializedField(std::string_view name, const SerializedValue& value) {
    // Built once, on the first call, and shared by all cameras. The enum names are listed in the
    // order their enums declare them; keep the two in step.
    static const FieldSetters<Camera> kFields{
        {"orthographic", Setter(&Camera::set_orthographic)},
        {"fieldOfView", Setter(&Camera::set_fieldOfView)},
        {"orthographicSize", Setter(&Camera::set_orthographicSize)},
        {"nearClipPlane", Setter(&Camera::set_nearClipPlane)},
        {"farClipPlane", Setter(&Camera::set_farClipPlane)},
        {"rect", Setter(&Camera::set_rect)},
        {"depth", Setter(&Camera::set_depth)},
        {"clearFlags", EnumSetter(&Camera::set_clearFlags, {"Skybox", "SolidColor", "Depth", "Nothing"})},
        {"backgroundColor", Setter(&Camera::set_backgroundColor)},
        {"renderType", EnumSetter(&Camera::set_renderType, {"Base", "Overlay"})},
        {"cullingMask", Setter(&Camera::set_cullingMask)},
        {"targetTexture",
         [](Camera& c, const SerializedValue& v) {
             // When no render texture comes out of the value, the current target stays.
             if (auto t = v.AsAsset<RenderTexture>()) c.set_targetTexture(*t);
         }},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine
