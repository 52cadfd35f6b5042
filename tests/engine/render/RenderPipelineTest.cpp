// The host's render pipeline: features run per camera, passes in event order, renderer
// lists by pass tag, queue range and distance, and command buffers lent and returned.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/CommandBufferPool.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderPipelineAsset.h"
#include "engine/render/RenderingData.h"
#include "engine/render/ScriptableRenderContext.h"
#include "engine/render/ScriptableRenderPass.h"
#include "engine/render/ScriptableRenderer.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace kelm::engine {
namespace {

// Draws the "Test" passes for every camera, at its event, and notes the order it ran in.
class TaggedPass : public ScriptableRenderPass {
public:
    TaggedPass(std::vector<std::string>& ran, std::string label, RenderPassEvent event, bool fail = false)
        : ran_(ran), label_(std::move(label)), fail_(fail) {
        renderPassEvent = event;
    }
    void Execute(ScriptableRenderContext& context, RenderingData& data) override {
        ran_.push_back(label_);
        if (fail_) throw std::runtime_error("pass broke");
        RendererListDesc desc;
        desc.passName = {"Test"};
        desc.cullingResults = &data.cullResults;
        desc.camera = data.cameraData.camera;
        desc.sortingCriteria = SortingCriteria::CommonOpaque;
        desc.renderQueueRange = RenderQueueRange::opaque();
        CommandBuffer* cmd = CommandBufferPool::Get(label_);
        cmd->DrawRendererList(context.CreateRendererList(desc));
        context.ExecuteCommandBuffer(*cmd);
        CommandBufferPool::Release(cmd);
    }

private:
    std::vector<std::string>& ran_;
    std::string label_;
    bool fail_;
};

class TwoPassFeature : public ScriptableRendererFeature {
public:
    explicit TwoPassFeature(std::vector<std::string>& ran)
        : late_(ran, "late", RenderPassEvent::AfterRenderingTransparents),
          broken_(ran, "broken", RenderPassEvent::BeforeRenderingOpaques, true),
          early_(ran, "early", RenderPassEvent::BeforeRenderingOpaques) {}
    void Create() override {}
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) override {
        renderer.EnqueuePass(&late_);
        renderer.EnqueuePass(&broken_);
        renderer.EnqueuePass(&early_);
    }

private:
    TaggedPass late_, broken_, early_;
};

class RenderPipelineTest : public test::WorldTest {
protected:
    RenderPipelineTest() {
        shader = Shader::Register("Test/Tagged");
        if (shader->passCount() == 0) {
            shader->AddPass({"Base", {{"LightMode", "Other"}}});
            shader->AddPass({"Tagged", {{"LightMode", "Test"}}});
        }
        camera = Make("Camera")->AddComponent<Camera>();
        pipeline.AddFeature(std::make_unique<TwoPassFeature>(ran));
    }
    ~RenderPipelineTest() override { RenderPipeline::set_asset(nullptr); }

    MeshRenderer* At(const std::string& name, float z, Material* m) {
        auto* go = Make(name);
        go->transform()->set_position({0, 0, z});
        auto* r = go->AddComponent<MeshRenderer>();
        r->set_sharedMaterial(m);
        return r;
    }
    std::vector<std::string> Drawn() const {
        std::vector<std::string> names;
        for (const auto& d : RenderPipeline::lastFrameDraws()) names.push_back(d.renderer->name());
        return names;
    }

    Shader* shader = nullptr;
    Camera* camera = nullptr;
    RenderPipelineAsset pipeline;
    std::vector<std::string> ran;
};

TEST_F(RenderPipelineTest, PassesRunInEventOrderAndDrawTaggedPassesNearFirstWithinTheQueueRange) {
    Material opaque(shader, "Opaque");
    Material transparent(shader, "Transparent");
    transparent.set_renderQueue(3000);
    At("Far", 20, &opaque);
    At("Near", 5, &opaque);
    At("Glass", 3, &transparent);
    RenderPipeline::set_asset(&pipeline);
    test::LogCapture log;
    Step();

    EXPECT_EQ(ran, (std::vector<std::string>{"broken", "early", "late"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "render pass failed: pass broke"), 1u);
    // Two passes draw; each list has the near one first and leaves the transparent one out.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"Near", "Far", "Near", "Far"}));
    EXPECT_EQ(RenderPipeline::lastFrameDraws()[0].passName, "Tagged");
    EXPECT_EQ(CommandBufferPool::activeCount(), 0);

    // A disabled feature, or no asset, draws nothing.
    pipeline.rendererFeatures()[0]->SetActive(false);
    Step();
    EXPECT_TRUE(RenderPipeline::lastFrameDraws().empty());
    pipeline.rendererFeatures()[0]->SetActive(true);
    RenderPipeline::set_asset(nullptr);
    Step();
    EXPECT_TRUE(RenderPipeline::lastFrameDraws().empty());
}

TEST_F(RenderPipelineTest, MisusedBuffersAndListsAreRefusedWithALogLine) {
    test::LogCapture log;
    CommandBuffer stray("stray");
    CommandBufferPool::Release(&stray);
    CommandBufferPool::Release(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "not a buffer lent by the pool"), 2u);

    ScriptableRenderContext context(camera);
    CommandBuffer cmd("bad");
    cmd.BeginSample("a");
    cmd.EndSample("b");
    cmd.DrawRendererList(RendererList::Create({}));  // no camera or culling results
    context.ExecuteCommandBuffer(cmd);
    EXPECT_EQ(log.Count(LogLevel::Error, "EndSample 'b' does not close the open sample"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "needs culling results and a camera"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "the renderer list is not valid"), 1u);
    EXPECT_TRUE(context.draws().empty());
}

}  // namespace
}  // namespace kelm::engine
