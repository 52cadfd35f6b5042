#pragma once
// The render pipeline's asset: the renderer features every camera is drawn with, in order.
//
// Data class "RenderPipelineAsset", fields:
//   {"rendererFeatures": [{"class": "<kind>", "name": "Outline", "isActive": true,
//                          "fields": {...}}]}
// Each feature is built by its kind's factory and then created. An unknown kind or a
// refused feature refuses the whole asset, so nothing half-read draws.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/render/ScriptableRendererFeature.h"

namespace kelm::engine {

class RenderPipelineAsset : public DataAsset {
public:
    static constexpr const char* kClassName = "RenderPipelineAsset";

    explicit RenderPipelineAsset(std::string name = {}, nlohmann::json fields = nlohmann::json::object());
    ~RenderPipelineAsset() override;

    // Takes a created feature (code that builds a pipeline without content).
    ScriptableRendererFeature* AddFeature(std::unique_ptr<ScriptableRendererFeature> feature);
    std::vector<ScriptableRendererFeature*> rendererFeatures() const;

    // Adds the class to the data-asset registry (start-up).
    static void Register();
    static std::unique_ptr<DataAsset> FromFields(const std::string& assetName, const nlohmann::json& fields,
                                                 std::string* error);

private:
    std::vector<std::unique_ptr<ScriptableRendererFeature>> features_;
};

}  // namespace kelm::engine
