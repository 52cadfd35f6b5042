#pragma once
// Draws one camera: the passes the features enqueue, ordered by their event (in enqueue
// order within one event).
#include <vector>

namespace kelm::engine {

class ScriptableRenderContext;
class ScriptableRenderPass;
struct RenderingData;

class ScriptableRenderer {
public:
    // The pass must outlive this camera's drawing (its feature owns it). Null is ignored
    // with a warning.
    void EnqueuePass(ScriptableRenderPass* pass);
    const std::vector<ScriptableRenderPass*>& activeRenderPassQueue() const { return queue_; }

    // Runs the queued passes; a pass that throws is logged and the others still run.
    void Execute(ScriptableRenderContext& context, RenderingData& renderingData);

private:
    std::vector<ScriptableRenderPass*> queue_;
};

}  // namespace kelm::engine
