#pragma once
// Outlines characters: for game cameras (and scene-view ones when allowed) it adds a pass
// that draws the "OUTLINE" passes on the character layers.
#include <memory>

#include "engine/render/ScriptableRenderPass.h"
#include "engine/render/ScriptableRendererFeature.h"

namespace kelm::render {

class CharacterOutlineRenderPass;

class CharacterOutlineRenderFeature : public engine::ScriptableRendererFeature {
public:
    struct Settings {
        int characterLayerMask = -1;
        engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::AfterRenderingOpaques;
        bool enableInSceneView = true;
    };
    static constexpr const char* kClassName = "CharacterOutlineRenderFeature";

    CharacterOutlineRenderFeature();
    ~CharacterOutlineRenderFeature() override;

    Settings settings;

    void Create() override;
    void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& renderingData) override;
    void Dispose(bool disposing) override {}

    CharacterOutlineRenderPass* outlinePass() const { return _outlinePass.get(); }

    // Adds the kind to the pipeline asset's feature kinds (start-up). Fields:
    // "characterLayerMask" (int), "renderPassEvent" (an event name or its number),
    // "enableInSceneView" (bool); one of the wrong shape refuses the feature.
    static void Register();

private:
    std::unique_ptr<CharacterOutlineRenderPass> _outlinePass;
};

}  // namespace kelm::render
