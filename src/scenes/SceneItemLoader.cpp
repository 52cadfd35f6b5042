/*
 * Streams a scene's items in and out along the z axis as a centre point moves. InitSceneLoader
 * loads the item records and the scene root, and must succeed before streaming does anything.
 * AutoUpdateSceneLogic or ManualUpdateSceneLogic then sets the centre and range, and
 * UpdateStreaming runs a removal pass and a creation pass once enough time has built up. The map
 * of live items, keyed by record id, ties the two passes together, and new items get their light
 * maps by name from the root's renderer records.
 */
#include "scenes/SceneItemLoader.h"

#include <stdexcept>
#include <utility>

#include "engine/assets/TemplateAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "resources/ResMgr.h"

namespace kelm::scenes {

using engine::GameObject;
using engine::Log;
using engine::Ref;
using engine::TemplateAsset;
using engine::Transform;
using engine::Vector3;
using resources::ResMgr;

namespace {
constexpr const char* kProjectPrefix = "Assets/BundleResources/";
// InitAllTemplate creates everything from the origin up to this far.
constexpr float kAllTemplateRange = 10000.0f;
}  // namespace

// "Assets/BundleResources/scene/tree.prefab" becomes "scene/tree". The dot is searched for only
// after the prefix, and text in front of the prefix is kept.
std::string SceneItemLoader::TemplateAssetPath(const std::string& templatePath) {
    // The prefix and everything from the first dot after it go; a path without them stays.
    const size_t prefix = templatePath.find(kProjectPrefix);
    if (prefix == std::string::npos) return templatePath;
    const size_t start = prefix + std::char_traits<char>::length(kProjectPrefix);
    const size_t dot = templatePath.find('.', start);
    if (dot == std::string::npos) return templatePath;
    return templatePath.substr(0, prefix) + templatePath.substr(start, dot - start);
}

void SceneItemLoader::InitSceneLoader(const std::string& rootTemplatePath, const std::string& scriptablePath,
                                      Transform* parent) {
    engine::DataAsset* asset = ResMgr::LoadScriptObj(scriptablePath);
    // The cast gives null both for a missing asset and for one of another class; the message below
    // tells them apart. The reference is stored before the check, so after a failure it is null
    // and both passes stay idle.
    auto* records = dynamic_cast<DeletedTransformData*>(asset);
    _addableData = Ref<DeletedTransformData>(records);
    if (!records) {
        recordZ_.clear();
        recordId_.clear();
        const std::string text =
            asset ? "SceneItemLoader.InitSceneLoader: " + scriptablePath + " is a " + asset->className() + ", not a " +
                        DeletedTransformData::kClassName
                  : "SceneItemLoader.InitSceneLoader: the item records " + scriptablePath + " cannot be loaded";
        Log::Error(text);
        throw std::runtime_error(text);
    }
    // Records are added to the map, not swapped for it, so items created from an earlier set can
    // still be looked up by RemovalPass. Creation goes by the index built next, which covers this
    // set only.
    for (const TransformData& record : records->deletedTransforms()) _addableDataMap[record.id] = record;
    IndexRecords(records->deletedTransforms());

    _sceneRootTemplate = Ref<GameObject>();
    _lightmapsData = Ref<TemplateLightmapsData>();
    TemplateAsset* root = ResMgr::Instance().LoadTemplateSync(rootTemplatePath);
    if (!root) {
        // A missing root is logged, not thrown. The root reference was reset above, so streaming
        // and InitAllTemplate then refuse to run.
        Log::Error("无法加载场景 根模板体：" + rootTemplatePath);
    } else if (GameObject* instance = engine::Instantiate(*root, engine::Vector3Zero(), engine::QuaternionIdentity())) {
        if (!engine::IsNull(parent)) instance->transform()->SetParent(parent, true);
        _sceneRootTemplate = Ref<GameObject>(instance);
        TemplateLightmapsData* lightmaps = instance->GetComponent<TemplateLightmapsData>();
        _lightmapsData = Ref<TemplateLightmapsData>(lightmaps);
        if (!lightmaps) {
            Log::WarningF(
                "SceneItemLoader.InitSceneLoader: the root {0} has no TemplateLightmapsData; its items "
                "keep the light maps of their templates",
                rootTemplatePath);
        } else {
            // Keyed by renderer name, so of two records with one name the later wins. The base
            // stored here is a fallback; GiveLightmap asks the root again.
            for (const RendererInfo& info : lightmaps->m_RendererInfo)
                _rendererInfoMap[info.rendererName] =
                    RendererRecord{info, Ref<TemplateLightmapsData>(lightmaps), lightmaps->lightmapBaseIndex()};
        }
    }
    _clearing = false;
    _inited = true;
}

// Builds two parallel arrays, so the creation pass scans plain floats before it touches the record
// map. Ids 5, 7, 5 give last = {5: 2, 7: 1}, and only positions 1 and 2 are kept.
void SceneItemLoader::IndexRecords(const std::vector<TransformData>& records) {
    std::unordered_map<int32_t, size_t> last;
    last.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) last[records[i].id] = i;
    recordZ_.clear();
    recordId_.clear();
    recordZ_.reserve(last.size());
    recordId_.reserve(last.size());
    // A record replaced by a later one of the same id is never created.
    for (size_t i = 0; i < records.size(); ++i)
        if (last[records[i].id] == i) {
            recordZ_.push_back(records[i].position.z);
            recordId_.push_back(records[i].id);
        }
}

// Only stores the settings; the work happens in later Update calls, which follow the object while
// it lives.
void SceneItemLoader::AutoUpdateSceneLogic(Transform* centerTran, float range) {
    if (engine::IsNull(centerTran)) {
        Log::Warning("SceneItemLoader.AutoUpdateSceneLogic: no centre object; nothing changes");
        return;
    }
    _centerTran = Ref<Transform>(centerTran);
    _centerP = centerTran->position();
    _maxRange = range;
    _started = true;
}

// Each call adds a frame's time and may run the passes, so it is meant to be called repeatedly.
// While an object set by AutoUpdateSceneLogic is alive, its position replaces centerP.
void SceneItemLoader::ManualUpdateSceneLogic(const Vector3& centerP, float range) {
    _centerP = centerP;
    _maxRange = range;
    _started = true;
    UpdateStreaming();
}

// With _inited and _started both false, InitSceneLoader and one of the update calls are needed
// before streaming resumes.
void SceneItemLoader::ClearSceneLoader() {
    _centerTran = Ref<Transform>();
    _clearing = true;
    _inited = false;
    _started = false;
    _centerP = engine::Vector3Zero();
    _maxRange = 0.0f;
    _haveInstantMap.clear();
    _cacheTemplateMap.clear();
}

void SceneItemLoader::InitAllTemplate() {
    if (!_addableData || !_sceneRootTemplate) {
        Log::Warning("SceneItemLoader.InitAllTemplate: no scene is set up; nothing is created");
        return;
    }
    // Runs at once, without the time step or a removal pass. An item at z = -5 lies behind the
    // origin and is left out.
    CreationPass(engine::Vector3Zero(), kAllTemplateRange);
}

void SceneItemLoader::Update() {
    if (_centerTran.IsAlive()) UpdateStreaming();
}

void SceneItemLoader::UpdateStreaming() {
    if (!_inited || !_started || _clearing) return;
    _recordMS += engine::Time::Current().deltaTime();
    // The time is reset only after the passes have run, so time gathered while the scene is
    // missing still counts once it is there.
    if (_recordMS < kStepSeconds || !_addableData || !_sceneRootTemplate) return;
    if (Transform* centre = _centerTran.Get()) _centerP = centre->position();
    RemovalPass(_centerP, _destroyRange);
    CreationPass(_centerP, _maxRange);
    _recordMS = 0.0f;
}

void SceneItemLoader::RemovalPass(const Vector3& centre, float range) {
    // The ids are copied first because entries are erased during the loop, and each one is looked
    // up again in case it has gone.
    std::vector<int32_t> ids;
    ids.reserve(_haveInstantMap.size());
    for (const auto& entry : _haveInstantMap) ids.push_back(entry.first);
    for (int32_t id : ids) {
        auto item = _haveInstantMap.find(id);
        auto record = _addableDataMap.find(id);
        if (item == _haveInstantMap.end() || record == _addableDataMap.end()) continue;
        // The record's local z against the centre's world z.
        const float d = centre.z - record->second.position.z;
        // Only items behind the centre go. With the centre at z = 100 and a range of 30, an item
        // at 60 is removed (d = 40), one at 80 stays, and one at 150 stays however far ahead it
        // is.
        if (!(d > 0.0f && d >= range)) continue;
        // Other code may have destroyed it already; then only the entry goes.
        if (GameObject* go = item->second.Get()) engine::Destroy(go);
        _haveInstantMap.erase(item);
    }
}

// The cache is keyed by the shortened path, so records that name one template share a single load.
// Null means that the load failed or the template has been destroyed since; the caller skips the
// record.
TemplateAsset* SceneItemLoader::TemplateFor(const TransformData& record) {
    const std::string path = TemplateAssetPath(record.templatePath);
    auto cached = _cacheTemplateMap.find(path);
    if (cached == _cacheTemplateMap.end()) {
        Log::Info("获取模板体: " + path + ", " + record.templatePath);
        // A miss is kept too: its records are skipped until the next clear.
        cached = _cacheTemplateMap.emplace(path, Ref<TemplateAsset>(ResMgr::Instance().LoadTemplateSync(path))).first;
    }
    return cached->second.Get();
}

void SceneItemLoader::CreationPass(const Vector3& centre, float range) {
    const float z = centre.z;
    for (size_t i = 0; i < recordZ_.size(); ++i) {
        const float diff = recordZ_[i] - z;
        // Only items level with or ahead of the centre qualify: with the centre at 100 and a range
        // of 50, z from 100 to 150 inclusive.
        if (!(diff >= 0.0f && diff <= range)) continue;
        const int32_t id = recordId_[i];
        // An id with an entry is never created twice, even if its object was destroyed elsewhere;
        // the entry has to go first.
        if (_haveInstantMap.contains(id)) continue;
        GameObject* root = _sceneRootTemplate.Get();
        if (!root) return;  // destroyed by an item's own start-up
        auto record = _addableDataMap.find(id);
        if (record == _addableDataMap.end()) continue;
        const TransformData& data = record->second;
        TemplateAsset* original = TemplateFor(data);
        if (!original) continue;
        GameObject* item = engine::Instantiate(*original, root->transform());
        if (!item) continue;
        // Entered in the map before the item is set up, so later passes already count it as
        // present.
        _haveInstantMap[id] = Ref<GameObject>(item);
        item->set_tag(kItemTag);
        // The name must be set before GiveLightmap, which finds the renderer record by it.
        item->set_name(data.sceneObjectName);
        Transform* t = item->transform();
        // Position, rotation and scale are local to the scene root, under which the item was
        // created.
        t->set_localPosition(data.position);
        t->set_localRotation(data.rotation);
        t->set_localScale(data.scale);
        GiveLightmap(item);
    }
}

void SceneItemLoader::GiveLightmap(GameObject* item) {
    auto found = _rendererInfoMap.find(item->name());
    if (found == _rendererInfoMap.end()) return;
    const RendererRecord& record = found->second;
    auto* renderer = item->GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        Log::WarningF("SceneItemLoader: item '{0}' has a renderer record but no MeshRenderer; it gets no light map",
                      item->name());
        return;
    }
    // The base where the record's root put its maps (read again: a root woken late sets it then).
    const TemplateLightmapsData* owner = record.owner.Get();
    // The root's present base wins when it is set, that is, not negative; otherwise the one stored
    // at set-up is used, also when the root is gone.
    const int base = owner && owner->lightmapBaseIndex() >= 0 ? owner->lightmapBaseIndex() : record.lightmapBase;
    // Only a lit record needs a base. One with a negative index passes through, since unlit
    // indices are never rebased.
    if (base < 0 && record.info.lightmapIndex >= 0) {
        Log::WarningF("SceneItemLoader: the root of item '{0}' never added its light maps; it gets no light map",
                      item->name());
        return;
    }
    renderer->set_lightmapScaleOffset(record.info.lightmapOffsetScale);
    renderer->set_lightmapIndex(TemplateLightmapsData::Rebase(record.info.lightmapIndex, base));
}

}  // namespace kelm::scenes
