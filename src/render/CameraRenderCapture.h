#pragma once
// Makes the first camera on its object or its children draw into a screen-sized texture of
// its own, freed with the component.
#include "engine/assets/RenderTexture.h"
#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"

namespace kelm::render {

class CameraRenderCapture : public engine::Behaviour {
    KELM_COMPONENT(CameraRenderCapture, engine::Behaviour)
public:
    // Packed 11/11/10-bit float colour, or the first supported of DefaultHDR and Default.
    static engine::RenderTextureFormat ChooseFormat();

    void Awake() override;
    void OnDestroy() override;

    engine::Camera* camera() const { return _camera.Get(); }
    engine::RenderTexture* renderTexture() const { return _renderTexture.Get(); }

private:
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::RenderTexture> _renderTexture;
};

}  // namespace kelm::render
