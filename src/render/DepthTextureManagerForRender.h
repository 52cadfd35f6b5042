#pragma once
// Renders a secondary camera's depth into one texture shared by every such component and
// published to shaders as "_GlobalDepthRT". The texture lives from the first component's
// creation to the last one's destruction; its size is fixed when it is made.
#include "engine/assets/RenderTexture.h"
#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"

namespace kelm::render {

class DepthTextureManagerForRender : public engine::Behaviour {
    KELM_COMPONENT(DepthTextureManagerForRender, engine::Behaviour)
public:
    static constexpr const char* DEPTH_TEXTURE_NAME = "_GlobalDepthRT";

    // Live components: the shared texture's reference count.
    static int quoteIndex;
    // The shared texture; null while no component lives.
    static engine::Ref<engine::RenderTexture> depthRT;

    // Whose size and clip planes the depth camera follows; may be none.
    engine::Ref<engine::Camera> mainCamera;
    // The camera on the component's own object.
    engine::Ref<engine::Camera> depthCamera;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    void CreateTexture();
    static void DestroyTexture();
};

}  // namespace kelm::render
