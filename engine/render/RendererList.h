#pragma once
// The draws a render pass asks for: every pass of the given kind in the materials of the
// renderers a camera sees, on chosen layers and render queues, in a chosen order.
#include <string>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/render/CullingResults.h"
#include "engine/render/ShaderTagId.h"

namespace kelm::engine {

class Camera;
class Material;
class Renderer;

// Bits combine; CommonOpaque is SortingLayer | RenderQueue | QuantizedFrontToBack |
// OptimizeStateChanges | CanvasOrder (59).
enum class SortingCriteria : int {
    None = 0,
    SortingLayer = 1,
    RenderQueue = 2,
    BackToFront = 4,
    QuantizedFrontToBack = 8,
    OptimizeStateChanges = 16,
    CanvasOrder = 32,
    RendererPriority = 64,
    CommonOpaque = 59,
    CommonTransparent = 23,
};

struct RenderQueueRange {
    int lowerBound = 0;
    int upperBound = 5000;
    static RenderQueueRange all() { return {0, 5000}; }
    static RenderQueueRange opaque() { return {0, 2500}; }
    static RenderQueueRange transparent() { return {2501, 5000}; }
};

struct RendererListDesc {
    ShaderTagId passName;
    const CullingResults* cullingResults = nullptr;
    const Camera* camera = nullptr;
    SortingCriteria sortingCriteria = SortingCriteria::None;
    RenderQueueRange renderQueueRange = RenderQueueRange::all();
    int layerMask = -1;
};

// One pass of one material slot of one renderer.
struct RendererListItem {
    Ref<Renderer> renderer;
    Ref<Material> material;
    int passIndex = 0;
    std::string passName;
};

class RendererList {
public:
    RendererList() = default;
    // The draws `desc` selects: visible renderers on a layer of the mask, each shared
    // material whose shader has a pass tagged with the pass name, not switched off in the
    // material, and whose render queue lies in the range.
    static RendererList Create(const RendererListDesc& desc);

    bool isValid() const { return valid_; }
    const std::vector<RendererListItem>& items() const { return items_; }

private:
    bool valid_ = false;
    std::vector<RendererListItem> items_;
};

}  // namespace kelm::engine
