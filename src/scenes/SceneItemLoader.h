#pragma once
// Streams a long scene's small items along z: instantiates the scene's root, then, at most
// every 0.1 s of frame time, creates the recorded items that lie ahead of a centre point
// within a range and destroys those left behind, giving each new item its baked light map.
// A component singleton that survives scene loads; the per-frame step runs in its Update
// while it follows a centre object.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/BaseSingleton.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"
#include "scenes/DeletedTransformData.h"
#include "scenes/RendererInfo.h"
#include "scenes/TemplateLightmapsData.h"
#include "scenes/TransformData.h"

namespace kelm::engine {
class GameObject;
class TemplateAsset;
class Transform;
}  // namespace kelm::engine

namespace kelm::scenes {

class SceneItemLoader : public core::BaseSingleton<SceneItemLoader> {
    KELM_COMPONENT(SceneItemLoader, Behaviour)
public:
    static constexpr const char* kItemTag = "Addable";
    // Frame time that must pass between two streaming steps.
    static constexpr float kStepSeconds = 0.1f;

    // A renderer record of a root, with the root's light-map component and the light-map
    // count it had appended its maps at when the record was read.
    struct RendererRecord {
        RendererInfo info;
        engine::Ref<TemplateLightmapsData> owner;
        int lightmapBase = -1;
    };

    engine::Ref<DeletedTransformData> _addableData;
    engine::Ref<engine::GameObject> _sceneRootTemplate;
    engine::Ref<TemplateLightmapsData> _lightmapsData;
    std::unordered_map<int32_t, TransformData> _addableDataMap;                    // every record seen
    std::unordered_map<int32_t, engine::Ref<engine::GameObject>> _haveInstantMap;  // created, not destroyed by us
    std::unordered_map<std::string, engine::Ref<engine::TemplateAsset>> _cacheTemplateMap;  // misses too
    std::unordered_map<std::string, RendererRecord> _rendererInfoMap;
    engine::Ref<engine::Transform> _centerTran;
    engine::Vector3 _centerP{0.0f, 0.0f, 0.0f};
    float _maxRange = 0.0f;
    float _destroyRange = 2.0f;
    bool _inited = false;
    bool _started = false;
    bool _clearing = false;
    float _recordMS = 0.0f;  // seconds of frame time since the last streaming step

    // Loads the record asset (an error out to the caller when it is missing or of another
    // class, before anything else), keeps its records, and instantiates the root at the
    // origin, under parent (keeping its world place) when given.
    void InitSceneLoader(const std::string& rootTemplatePath, const std::string& scriptablePath,
                         engine::Transform* parent);
    // Streams around centerTran from now on, every frame; range is how far ahead.
    void AutoUpdateSceneLogic(engine::Transform* centerTran, float range);
    // Sets the centre and runs one streaming step now (which acts once 0.1 s of frame time
    // has been summed).
    void ManualUpdateSceneLogic(const engine::Vector3& centerP, float range);
    // Back to idle: forgets the centre, the created items and the template cache. Created
    // items and the root stay in the scene.
    void ClearSceneLoader();
    // Creates every item from z 0 to 10000.
    void InitAllTemplate();

    // One streaming step: sums the frame time, and past 0.1 s removes and creates.
    void UpdateStreaming();

    void Update() override;

    // "Assets/BundleResources/Items/Tree.template" -> "Items/Tree".
    static std::string TemplateAssetPath(const std::string& templatePath);

private:
    void RemovalPass(const engine::Vector3& centre, float range);
    void CreationPass(const engine::Vector3& centre, float range);
    engine::TemplateAsset* TemplateFor(const TransformData& record);
    void GiveLightmap(engine::GameObject* item);
    // The current list as plain arrays, one entry per id (its last record), in list order.
    void IndexRecords(const std::vector<TransformData>& records);

    std::vector<float> recordZ_;
    std::vector<int32_t> recordId_;
};

}  // namespace kelm::scenes
