/*
 * Draws cameras through the current asset's features and gathers the results. RenderFrame clears
 * the shared draw list, orders the cameras and hands each to RenderCamera, which culls, lets
 * active features queue passes, executes them and appends the draws. The asset is held by a
 * reference that does not own it.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <exception>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipelineAsset.h"
#include "engine/render/RenderingData.h"
#include "engine/render/ScriptableRenderer.h"

namespace kelm::engine {

namespace {

Ref<RenderPipelineAsset>& Current() {
    static Ref<RenderPipelineAsset> asset;
    return asset;
}

std::vector<DrawRecord>& FrameDraws() {
    static std::vector<DrawRecord> draws;
    return draws;
}

}  // namespace

RenderPipelineAsset* RenderPipeline::asset() { return Current().Get(); }

void RenderPipeline::set_asset(RenderPipelineAsset* asset) {
    Current() = Ref<RenderPipelineAsset>(asset);
    // Installs the frame hook along with the asset. Setting null installs it too, and RenderFrame
    // then returns early.
    World::SetPipelineRender(&RenderPipeline::RenderFrame);
}

std::vector<DrawRecord> RenderPipeline::RenderCamera(Camera& camera) {
    RenderPipelineAsset* pipeline = asset();
    if (!pipeline) return {};
    RenderingData data{{&camera, camera.cameraType()}, CullingResults::Cull(camera)};
    // A new renderer for each camera, so passes queued for one do not carry over to the next.
    ScriptableRenderer renderer;
    for (ScriptableRendererFeature* feature : pipeline->rendererFeatures()) {
        if (!feature->isActive()) continue;
        // One feature's exception is logged and the remaining features still add their passes.
        // Execute below lies outside this guard.
        try {
            feature->AddRenderPasses(renderer, data);
        } catch (const std::exception& e) {
            Log::ErrorF("renderer feature '{0}' failed to add its passes: {1}", feature->name, e.what());
        }
    }
    ScriptableRenderContext context(&camera);
    renderer.Execute(context, data);
    auto& frame = FrameDraws();
    frame.insert(frame.end(), context.draws().begin(), context.draws().end());
    return context.draws();
}

void RenderPipeline::RenderFrame(World&) {
    // Cleared before the asset check, so a frame without an asset leaves an empty list and not the
    // previous draws.
    FrameDraws().clear();
    if (!asset()) return;
    auto cameras = Camera::allCameras();
    // Stable, so cameras of equal depth keep the order allCameras gave them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    // A pass may destroy objects; each camera is checked before it is drawn.
    std::vector<Ref<Camera>> alive(cameras.begin(), cameras.end());
    for (auto& ref : alive)
        if (Camera* c = ref.Get()) RenderCamera(*c);
}

const std::vector<DrawRecord>& RenderPipeline::lastFrameDraws() { return FrameDraws(); }

}  // namespace kelm::engine
