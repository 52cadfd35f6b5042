#pragma once
// The render context of one camera: builds renderer lists and runs command buffers on the
// CPU render model, which records every draw (the host rasterises nothing).
#include <string>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/render/RendererList.h"

namespace kelm::engine {

class Camera;
class CommandBuffer;
class Material;
class RenderTexture;
class Renderer;

// One pass of one material drawn for a camera into its target (null: the screen).
struct DrawRecord {
    Ref<Camera> camera;
    Ref<RenderTexture> target;
    Ref<Renderer> renderer;
    Ref<Material> material;
    std::string passName;
    std::string sample;  // the innermost profiling sample open at the draw; empty outside any
};

class ScriptableRenderContext {
public:
    explicit ScriptableRenderContext(Camera* camera);

    RendererList CreateRendererList(const RendererListDesc& desc) const { return RendererList::Create(desc); }
    // Runs the buffer's commands now. An invalid list draws nothing, with an error; an
    // EndSample that does not close the open sample is an error and ends nothing.
    void ExecuteCommandBuffer(const CommandBuffer& buffer);

    const std::vector<DrawRecord>& draws() const { return draws_; }

private:
    Ref<Camera> camera_;
    std::vector<std::string> samples_;
    std::vector<DrawRecord> draws_;
};

}  // namespace kelm::engine
