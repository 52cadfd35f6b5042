/*
 * Redirects a camera into a texture made for it at start. Awake looks up the camera, picks a
 * format and stores the texture once its creation has succeeded. OnDestroy treats that stored
 * reference as the sign that there is something to undo, so after either early return in Awake it
 * does nothing.
 */
#include "render/CameraRenderCapture.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/log/Log.h"

namespace kelm::render {

using namespace kelm::engine;

RenderTextureFormat CameraRenderCapture::ChooseFormat() {
    for (RenderTextureFormat f : {RenderTextureFormat::RGB111110Float, RenderTextureFormat::DefaultHDR})
        if (SystemInfo::SupportsRenderTextureFormat(f)) return f;
    return RenderTextureFormat::Default;
}

void CameraRenderCapture::Awake() {
    _camera = Ref<Camera>(gameObject()->GetComponentInChildren<Camera>());
    Camera* camera = _camera.Get();
    if (!camera) {
        Log::WarningF("CameraRenderCapture on '{0}': no Camera on the object or its children; nothing captured",
                      name());
        return;
    }
    const RenderTextureFormat format = ChooseFormat();
    if (format != RenderTextureFormat::RGB111110Float)
        Log::WarningF("CameraRenderCapture on '{0}': RGB111110Float render textures are not supported; using {1}",
                      name(), RenderTextureFormatName(format));
    // The screen size is read once here, so the texture keeps this size if the screen changes
    // later.
    auto texture = std::make_unique<RenderTexture>(Screen::width(), Screen::height(), 24, format);
    if (!texture->Create()) {
        Log::ErrorF("CameraRenderCapture on '{0}': the capture texture cannot be created; nothing captured", name());
        return;
    }
    _renderTexture = Ref<RenderTexture>(World::Current().Adopt(std::move(texture)));
    camera->set_targetTexture(_renderTexture.Get());
}

void CameraRenderCapture::OnDestroy() {
    RenderTexture* texture = _renderTexture.Get();
    if (!texture) return;
    // The camera lets go of the texture before it is released, so it is not left targeting a
    // destroyed one. If the camera is already gone, the texture is still freed.
    if (Camera* camera = _camera.Get()) camera->set_targetTexture(nullptr);
    texture->Release();
    engine::Destroy(texture);
    _renderTexture = nullptr;
}

}  // namespace kelm::render
