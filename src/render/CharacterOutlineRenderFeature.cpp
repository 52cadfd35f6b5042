/*
 * Builds an outline feature from JSON fields and queues its pass for the cameras that qualify.
 * Register supplies a factory that fills the settings, Create makes the pass from them, and
 * AddRenderPasses hands that pass the culling results before queuing it. The pass refers to these
 * settings but copies its event when built, so a new layer mask counts from the next draw while a
 * new event needs another Create.
 */
#include "render/CharacterOutlineRenderFeature.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/render/RenderingData.h"
#include "engine/render/ScriptableRenderer.h"
#include "render/CharacterOutlineRenderPass.h"

namespace kelm::render {

using namespace kelm::engine;

namespace {

// Names must match exactly, case included.
constexpr std::pair<const char*, RenderPassEvent> kEvents[] = {
    {"BeforeRendering", RenderPassEvent::BeforeRendering},
    {"BeforeRenderingShadows", RenderPassEvent::BeforeRenderingShadows},
    {"AfterRenderingShadows", RenderPassEvent::AfterRenderingShadows},
    {"BeforeRenderingPrePasses", RenderPassEvent::BeforeRenderingPrePasses},
    {"AfterRenderingPrePasses", RenderPassEvent::AfterRenderingPrePasses},
    {"BeforeRenderingOpaques", RenderPassEvent::BeforeRenderingOpaques},
    {"AfterRenderingOpaques", RenderPassEvent::AfterRenderingOpaques},
    {"BeforeRenderingSkybox", RenderPassEvent::BeforeRenderingSkybox},
    {"AfterRenderingSkybox", RenderPassEvent::AfterRenderingSkybox},
    {"BeforeRenderingTransparents", RenderPassEvent::BeforeRenderingTransparents},
    {"AfterRenderingTransparents", RenderPassEvent::AfterRenderingTransparents},
    {"BeforeRenderingPostProcessing", RenderPassEvent::BeforeRenderingPostProcessing},
    {"AfterRenderingPostProcessing", RenderPassEvent::AfterRenderingPostProcessing},
    {"AfterRendering", RenderPassEvent::AfterRendering},
};

std::optional<RenderPassEvent> ReadEvent(const nlohmann::json& v) {
    // A number is taken as it is, without a look at the table, so one that equals no named event
    // passes through too.
    if (v.is_number_integer()) return static_cast<RenderPassEvent>(v.get<int>());
    if (!v.is_string()) return std::nullopt;
    for (const auto& [name, event] : kEvents)
        if (v.get<std::string>() == name) return event;
    return std::nullopt;
}

}  // namespace

CharacterOutlineRenderFeature::CharacterOutlineRenderFeature() = default;
// Defined here, where CharacterOutlineRenderPass is a complete type, because unique_ptr needs that
// to delete it and the header only declares the class.
CharacterOutlineRenderFeature::~CharacterOutlineRenderFeature() = default;

void CharacterOutlineRenderFeature::Create() { _outlinePass = std::make_unique<CharacterOutlineRenderPass>(settings); }

void CharacterOutlineRenderFeature::AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) {
    // A zero mask selects no layer, so queuing the pass would draw nothing.
    if (!_outlinePass || settings.characterLayerMask == 0) return;
    const CameraType type = renderingData.cameraData.cameraType;
    if (type == CameraType::Game || (type == CameraType::SceneView && settings.enableInSceneView)) {
        // Setup comes first because the pass builds its draw list from the stored results. The
        // renderer gets a plain pointer; the feature keeps ownership.
        _outlinePass->Setup(renderingData.cullResults);
        renderer.EnqueuePass(_outlinePass.get());
    }
}

void CharacterOutlineRenderFeature::Register() {
    ScriptableRendererFeature::RegisterKind(
        kClassName, [](const nlohmann::json& fields, std::string* error) -> std::unique_ptr<ScriptableRendererFeature> {
            auto feature = std::make_unique<CharacterOutlineRenderFeature>();
            Settings& s = feature->settings;
            // An absent field keeps its default, while a field of the wrong type drops the
            // half-filled feature and returns null.
            if (auto it = fields.find("characterLayerMask"); it != fields.end()) {
                if (!it->is_number_integer()) {
                    *error = "characterLayerMask must be an int";
                    return nullptr;
                }
                // Reading 64 bits and then narrowing accepts a mask written as an unsigned number:
                // 4294967295 becomes -1, which has all 32 layer bits set.
                s.characterLayerMask = static_cast<int>(it->get<int64_t>());
            }
            if (auto it = fields.find("renderPassEvent"); it != fields.end()) {
                auto event = ReadEvent(*it);
                if (!event) {
                    *error = "renderPassEvent must be a pass event name or number";
                    return nullptr;
                }
                s.renderPassEvent = *event;
            }
            if (auto it = fields.find("enableInSceneView"); it != fields.end()) {
                if (!it->is_boolean()) {
                    *error = "enableInSceneView must be a bool";
                    return nullptr;
                }
                s.enableInSceneView = it->get<bool>();
            }
            return feature;
        });
}

}  // namespace kelm::render
