/*
 * Shares one depth texture between components by counting them in a static. The first Awake
 * creates the texture and publishes it to shaders, later ones point their own camera at it, and
 * the OnDestroy that brings the count back to zero frees it. The count is right only while each
 * Awake is matched by one OnDestroy.
 */
#include "render/DepthTextureManagerForRender.h"

#include <algorithm>
#include <memory>

#include "engine/assets/FieldSetters.h"
#include "engine/assets/Shader.h"
#include "engine/core/World.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"

namespace kelm::render {

using namespace kelm::engine;

int DepthTextureManagerForRender::quoteIndex = 0;
Ref<RenderTexture> DepthTextureManagerForRender::depthRT;

void DepthTextureManagerForRender::Awake() {
    depthCamera = Ref<Camera>(GetComponent<Camera>());
    // The value before the increment tells the first component (0) from later ones, just as a
    // value of 1 before the decrement in OnDestroy marks the last.
    const int before = quoteIndex++;
    if (before == 0) CreateTexture();
    if (Camera* camera = depthCamera.Get())
        camera->set_targetTexture(depthRT.Get());
    else
        Log::WarningF("DepthTextureManagerForRender on '{0}': no Camera on the object; it renders no depth", name());
}

void DepthTextureManagerForRender::CreateTexture() {
    // The size comes from the mainCamera of the component that creates the texture; those joining
    // later do not change it.
    const Camera* main = mainCamera.Get();
    // An empty viewport still gets a texture of one pixel, never a refused zero size.
    const int width = std::max(1, main ? main->pixelWidth() : Screen::width());
    const int height = std::max(1, main ? main->pixelHeight() : Screen::height());
    if (RenderTexture* existing = depthRT.Get()) {
        if (existing->width() == width && existing->height() == height) return;
        DestroyTexture();
    }
    auto texture = std::make_unique<RenderTexture>(width, height, 24, RenderTextureFormat::Depth, "DepthRT");
    if (!texture->Create()) {
        Log::ErrorF("DepthTextureManagerForRender on '{0}': the depth texture of {1} x {2} cannot be created", name(),
                    width, height);
        return;
    }
    depthRT = Ref<RenderTexture>(World::Current().Adopt(std::move(texture)));
    Shader::SetGlobalTexture(DEPTH_TEXTURE_NAME, depthRT.Get());
}

void DepthTextureManagerForRender::OnEnable() {
    Camera* main = mainCamera.Get();
    Camera* camera = depthCamera.Get();
    if (!main || !camera) return;
    // The planes are copied on enabling, not per frame, so a later change on the main camera is
    // picked up at the next enable.
    camera->set_nearClipPlane(main->nearClipPlane());
    camera->set_farClipPlane(main->farClipPlane());
}

void DepthTextureManagerForRender::OnDestroy() {
    // This camera is detached before the texture may be destroyed below.
    if (Camera* camera = depthCamera.Get()) camera->set_targetTexture(nullptr);
    const int before = quoteIndex--;
    if (before == 1) DestroyTexture();
}

void DepthTextureManagerForRender::DestroyTexture() {
    if (RenderTexture* texture = depthRT.Get()) {
        texture->Release();
        engine::Destroy(texture);
    }
    depthRT = nullptr;
    // The global slot is emptied as well, so shaders are not left bound to the destroyed texture.
    Shader::SetGlobalTexture(DEPTH_TEXTURE_NAME, nullptr);
}

bool DepthTextureManagerForRender::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<DepthTextureManagerForRender> kFields{
        {"mainCamera",
         [](DepthTextureManagerForRender& d, const SerializedValue& v) {
             if (auto c = v.AsComponent<Camera>()) d.mainCamera = Ref<Camera>(*c);
         }},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::render
