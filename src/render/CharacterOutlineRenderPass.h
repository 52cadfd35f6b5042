#pragma once
// Draws the "OUTLINE" passes of the character layers' materials for one camera.
#include "engine/render/CullingResults.h"
#include "engine/render/ScriptableRenderPass.h"
#include "engine/render/ShaderTagId.h"
#include "render/CharacterOutlineRenderFeature.h"

namespace kelm::render {

class CharacterOutlineRenderPass : public engine::ScriptableRenderPass {
public:
    static const engine::ShaderTagId OutlineTag;
    static constexpr const char* kSampleName = "CharacterOutline";

    // Keeps the settings (the feature owns them) and takes its event from them.
    explicit CharacterOutlineRenderPass(const CharacterOutlineRenderFeature::Settings& settings);

    void Setup(const engine::CullingResults& cullingResults) { _cullingResults = cullingResults; }
    void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& renderingData) override;
    void Dispose() {}

private:
    const CharacterOutlineRenderFeature::Settings& _settings;
    engine::CullingResults _cullingResults;
};

}  // namespace kelm::render
