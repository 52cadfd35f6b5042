/*
 * Plays a command buffer's commands in order and turns them into draw records. Sample commands
 * maintain a stack, and each draw is labelled with the top of it. Both the stack and the records
 * belong to the context and carry over from one buffer to the next, so a sample opened in one
 * buffer can be closed in a later one.
 */
#include "engine/render/ScriptableRenderContext.h"

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"

namespace kelm::engine {

ScriptableRenderContext::ScriptableRenderContext(Camera* camera) : camera_(camera) {}

void ScriptableRenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    for (const auto& command : buffer.commands()) {
        switch (command.kind) {
            case CommandBuffer::Kind::BeginSample:
                samples_.push_back(command.sample);
                break;
            case CommandBuffer::Kind::EndSample:
                // Samples must close innermost first. After Begin A, Begin B, an End A is logged
                // and both stay open; the break leaves only the switch, so the next command still
                // runs.
                if (samples_.empty() || samples_.back() != command.sample) {
                    Log::ErrorF("CommandBuffer '{0}': EndSample '{1}' does not close the open sample", buffer.name(),
                                command.sample);
                    break;
                }
                samples_.pop_back();
                break;
            case CommandBuffer::Kind::DrawRendererList: {
                if (!command.list.isValid()) {
                    Log::ErrorF("CommandBuffer '{0}': the renderer list is not valid; nothing drawn", buffer.name());
                    break;
                }
                Camera* camera = camera_.Get();
                // The target is read when the command runs, so it is the one the camera has now,
                // not when the list was built. A camera that is gone gives a null target.
                RenderTexture* target = camera ? camera->targetTexture() : nullptr;
                const std::string sample = samples_.empty() ? std::string{} : samples_.back();
                for (const auto& item : command.list.items())
                    if (item.renderer && item.material)
                        draws_.push_back(
                            {camera_, Ref<RenderTexture>(target), item.renderer, item.material, item.passName, sample});
                break;
            }
        }
    }
}

}  // namespace kelm::engine
