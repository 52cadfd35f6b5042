#pragma once
// The render pipeline in use: each frame's render phase draws every enabled camera, lowest
// depth first, through the current pipeline asset's active features. The draws of the
// last frame stay readable until the next one.
#include <vector>

#include "engine/render/ScriptableRenderContext.h"

namespace kelm::engine {

class Camera;
class RenderPipelineAsset;
class World;

class RenderPipeline {
public:
    // The asset is not owned (a content asset, or one the caller keeps); null renders nothing.
    static RenderPipelineAsset* asset();
    static void set_asset(RenderPipelineAsset* asset);

    // One camera through the asset's features; its draws are returned and added to the frame's.
    static std::vector<DrawRecord> RenderCamera(Camera& camera);
    // The render phase: every enabled camera, after clearing the last frame's draws.
    static void RenderFrame(World& world);
    static const std::vector<DrawRecord>& lastFrameDraws();
};

}  // namespace kelm::engine
