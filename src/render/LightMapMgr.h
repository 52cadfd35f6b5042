#pragma once
// Shows one light-map record at a time on the scene and moves between records by switching
// at once or by blending over a time. Records come from a loader; listeners (the light-map
// components) apply them.
//
// States: empty (no record); showing P; blending P to Q (the record held is Q's). The
// manager is blending exactly when blendRecordPath() is not empty.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/object/Ref.h"
#include "render/ILightMapListener.h"
#include "render/ILightMapLoader.h"
#include "render/LightMapRecord.h"
#include "render/LightMapSingleton.h"

namespace kelm::render {

class LightMapMgr : public LightMapSingleton<LightMapMgr>, public std::enable_shared_from_this<LightMapMgr> {
public:
    LightMapMgr() = default;
    LightMapMgr(const LightMapMgr&) = delete;
    LightMapMgr& operator=(const LightMapMgr&) = delete;

    void Init(std::shared_ptr<ILightMapLoader> loader, float blendSpeed, int blendDeltaFrame, bool isUpdateByFramework);

    // Registers a listener once (a second call does nothing) and, when a record is held,
    // switches it to that record at once.
    void AddListener(ILightMapListener* listener);
    // A listener that goes away unregisters; one whose object is destroyed is skipped anyway.
    void RemoveListener(ILightMapListener* listener);
    bool HasListener(const ILightMapListener* listener) const;
    int listenerCount() const;

    // Shows the record of configPath: a switch when blendTime <= 0 (or the device cannot
    // blend, or there is no blend material), else a blend over blendTime seconds.
    void LoadLightMaps(const std::string& configPath, float blendTime);
    // Finishes the running blend at its target at once.
    void Blended();
    // One frame step of every listener, for an outside loop (IsUpdateByFramework).
    void Update(float deltaTime);
    // Forgets the record and every listener, unloading both paths; a listener still
    // blending finishes its blend first.
    void Release();
    // Builds a record from every listener (record writing side): the held record, cleared,
    // or a new one the manager keeps. clearAfterSave exactly when configPath is given.
    LightMapRecord* SaveLightMaps(engine::Material* blendMat, const std::optional<std::string>& configPath);

    LightMapRecord* record() const { return record_.Get(); }
    const std::string& recordPath() const { return recordPath_; }
    const std::string& blendRecordPath() const { return blendRecordPath_; }
    bool IsBlending() const { return !blendRecordPath_.empty(); }

    // The manager's own copy of a record's blend material, made on the first blend request;
    // one set from outside is used as it is.
    engine::Material* BlendMat() const { return blendMat_.Get(); }
    void set_BlendMat(engine::Material* material);
    float BlendSpeed() const { return blendSpeed_; }
    void set_BlendSpeed(float v) { blendSpeed_ = v; }
    int BlendDeltaFrame() const { return blendDeltaFrame_; }
    void set_BlendDeltaFrame(int v) { blendDeltaFrame_ = v; }
    bool IsUpdateByFramework() const { return isUpdateByFramework_; }
    void set_IsUpdateByFramework(bool v) { isUpdateByFramework_ = v; }

private:
    struct Entry {
        ILightMapListener* listener;
        engine::Ref<engine::Object> owner;
        bool hasOwner;
        bool Alive() const { return !hasOwner || owner; }
    };
    void OnLoaded(const std::string& configPath, float blendTime, LightMapRecord* newRecord);
    // Calls fn on each live listener in registration order, skipping any that a call before
    // it removed or destroyed.
    template <typename Fn>
    void ForEachListener(Fn&& fn);
    void Unload(const std::string& path);

    std::vector<Entry> listeners_;
    std::shared_ptr<ILightMapLoader> loader_;
    engine::Ref<LightMapRecord> record_;
    std::unique_ptr<LightMapRecord> savedRecord_;
    std::string recordPath_;
    std::string blendRecordPath_;
    engine::Ref<engine::Material> blendMat_;
    std::unique_ptr<engine::Material> ownBlendMat_;
    float blendSpeed_ = 1.0f;
    int blendDeltaFrame_ = 0;
    bool isUpdateByFramework_ = false;
};

}  // namespace kelm::render
