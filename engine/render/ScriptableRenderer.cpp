/*
 * Collects borrowed passes in a queue and runs them by event. Execute does not empty the queue, so
 * a second call runs the same passes again.
 */
#include "engine/render/ScriptableRenderer.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"
#include "engine/render/ScriptableRenderPass.h"

namespace kelm::engine {

void ScriptableRenderer::EnqueuePass(ScriptableRenderPass* pass) {
    if (!pass) {
        Log::Warning("ScriptableRenderer.EnqueuePass: no pass; ignored");
        return;
    }
    // Duplicates are kept: a pass enqueued twice runs twice.
    queue_.push_back(pass);
}

void ScriptableRenderer::Execute(ScriptableRenderContext& context, RenderingData& renderingData) {
    // Sorting a copy leaves queue_ in enqueue order, and a pass that enqueues another while
    // running cannot disturb this loop; the new one waits for a later Execute. Events 500, 300,
    // 300 run as 300, 300, 500, with the two equal ones in enqueue order.
    std::vector<ScriptableRenderPass*> ordered = queue_;
    std::stable_sort(ordered.begin(), ordered.end(), [](const ScriptableRenderPass* a, const ScriptableRenderPass* b) {
        return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
    });
    for (ScriptableRenderPass* pass : ordered) {
        try {
            pass->Execute(context, renderingData);
        } catch (const std::exception& e) {
            Log::ErrorF("render pass failed: {0}", e.what());
        }
    }
}

}  // namespace kelm::engine
