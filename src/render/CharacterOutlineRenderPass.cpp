/*
 * Records one renderer-list draw into a pooled command buffer and hands it to the context. Setup
 * must have stored the current camera's culling results before Execute runs. The layer mask is
 * read through the settings reference at each Execute, so the feature has to outlive the pass.
 */
#include "render/CharacterOutlineRenderPass.h"

#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/CommandBufferPool.h"
#include "engine/render/RendererList.h"
#include "engine/render/RenderingData.h"
#include "engine/render/ScriptableRenderContext.h"

namespace kelm::render {

using namespace kelm::engine;

const ShaderTagId CharacterOutlineRenderPass::OutlineTag{"OUTLINE"};

CharacterOutlineRenderPass::CharacterOutlineRenderPass(const CharacterOutlineRenderFeature::Settings& settings)
    : _settings(settings) {
    renderPassEvent = settings.renderPassEvent;
}

void CharacterOutlineRenderPass::Execute(ScriptableRenderContext& context, RenderingData& renderingData) {
    CommandBuffer* cmd = CommandBufferPool::Get(kSampleName);
    // The buffer goes back to the pool however the drawing ends.
    struct ReturnToPool {
        CommandBuffer* cmd;
        ~ReturnToPool() { CommandBufferPool::Release(cmd); }
    } returnToPool{cmd};

    cmd->BeginSample(kSampleName);
    RendererListDesc desc;
    desc.passName = OutlineTag;
    desc.cullingResults = &_cullingResults;
    desc.camera = renderingData.cameraData.camera;
    desc.sortingCriteria = SortingCriteria::CommonOpaque;
    // No queue is left out, so the layer mask and the pass tag do the selecting, and transparent
    // materials with that pass are drawn as well as opaque ones.
    desc.renderQueueRange = RenderQueueRange::all();
    desc.layerMask = _settings.characterLayerMask;
    const RendererList list = context.CreateRendererList(desc);
    cmd->DrawRendererList(list);
    cmd->EndSample(kSampleName);
    context.ExecuteCommandBuffer(*cmd);
}

}  // namespace kelm::render
