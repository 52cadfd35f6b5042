#pragma once
// A view into the world and the conversions between world, viewport and screen space.
//
// Camera space is left-handed like the world: +x right, +y up, +z along the camera's
// forward. Viewport space is normalised to the camera's rect, (0, 0) bottom-left and
// (1, 1) top-right; screen space is in pixels from the bottom-left of the screen. In both,
// z is the distance along the camera's forward.
#include <vector>

#include "engine/assets/RenderTexture.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"
#include "engine/physics/Physics.h"

namespace kelm::engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
enum class CameraRenderType { Base, Overlay };
// What a camera is for; render features choose the kinds they draw for.
enum class CameraType { Game = 1, SceneView = 2, Preview = 4, Reflection = 8, VR = 256 };

class Camera : public Behaviour {
    KELM_COMPONENT(Camera, Behaviour)
public:
    // First enabled camera on an active object tagged "MainCamera"; null when none.
    static Camera* main();
    // Enabled cameras on active objects, in hierarchy order.
    static std::vector<Camera*> allCameras();

    bool orthographic() const { return orthographic_; }
    void set_orthographic(bool v) { orthographic_ = v; }
    // Vertical, in degrees; clamped to [0.00001, 179].
    float fieldOfView() const { return fieldOfView_; }
    void set_fieldOfView(float degrees);
    // Half the vertical view height in world units; must be positive.
    float orthographicSize() const { return orthographicSize_; }
    void set_orthographicSize(float size);
    float nearClipPlane() const { return near_; }
    void set_nearClipPlane(float v);
    float farClipPlane() const { return far_; }
    void set_farClipPlane(float v);
    // Normalised viewport rect; clipped to [0, 1].
    Rect rect() const { return rect_; }
    void set_rect(const Rect& r);
    // Viewport rect in pixels, of the target texture when there is one, else of the screen.
    Rect pixelRect() const;
    float depth() const { return depth_; }
    void set_depth(float d) { depth_ = d; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void set_clearFlags(CameraClearFlags f) { clearFlags_ = f; }
    Color backgroundColor() const { return backgroundColor_; }
    void set_backgroundColor(const Color& c) { backgroundColor_ = c; }
    CameraRenderType renderType() const { return renderType_; }
    void set_renderType(CameraRenderType t) { renderType_ = t; }
    CameraType cameraType() const { return cameraType_; }
    void set_cameraType(CameraType t) { cameraType_ = t; }
    // Bit per layer of the objects it draws; all layers by default.
    int cullingMask() const { return cullingMask_; }
    void set_cullingMask(int mask) { cullingMask_ = mask; }
    // Where it draws: a render texture, or the screen when null (also once the texture is destroyed).
    RenderTexture* targetTexture() const { return targetTexture_.Get(); }
    void set_targetTexture(RenderTexture* texture) { targetTexture_ = Ref<RenderTexture>(texture); }

    // Overlay cameras drawn over this one. Refused (warning, false) for null, itself, a
    // camera that is not an Overlay, when this camera is not Base, or a duplicate.
    bool AddOverlay(Camera* overlay);
    bool RemoveOverlay(Camera* overlay);
    // Live overlays in drawing order.
    std::vector<Camera*> overlays() const;

    int pixelWidth() const;
    int pixelHeight() const;
    // pixelWidth / pixelHeight; 1 for an empty viewport.
    float aspect() const;

    // World to camera space (see above); no scale.
    Matrix4x4 worldToCameraMatrix() const;
    // Camera space to clip space, depth in [-1, 1] from near to far. Identity (with an error
    // log) for degenerate clip planes.
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // Rays start on the near plane: from the eye through the point (perspective) or along
    // forward (orthographic). The z of the input is ignored.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    // Camera-space point for a viewport x, y at distance z along forward.
    Vector3 ViewportToCamera(const Vector3& viewport) const;
    float HalfHeightAt(float z) const;

    bool orthographic_ = false;
    float fieldOfView_ = 60.0f;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Rect rect_{0, 0, 1, 1};
    float depth_ = 0.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 0.0f};
    CameraRenderType renderType_ = CameraRenderType::Base;
    CameraType cameraType_ = CameraType::Game;
    int cullingMask_ = -1;
    Ref<RenderTexture> targetTexture_;
    std::vector<Ref<Camera>> overlays_;
};

}  // namespace kelm::engine
