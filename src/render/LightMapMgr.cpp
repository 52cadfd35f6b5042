/*
 * Moves the registered listeners from one light-map record to the next. LoadLightMaps asks the
 * loader, whose answer arrives in OnLoaded; there the listeners either switch at once or start a
 * blend, which Blended closes. During a blend record_ already holds the target, while recordPath_
 * still names the record being left. Passes over the listeners go through ForEachListener, which
 * copes with listeners that come and go meanwhile. Init has to supply a loader first, since load
 * requests are dropped without one.
 */
#include "render/LightMapMgr.h"

#include <algorithm>

#include "engine/device/GraphicsFormatUtility.h"
#include "engine/log/Log.h"
#include "render/SystemUtil.h"

namespace kelm::render {

using engine::Log;

void LightMapMgr::Init(std::shared_ptr<ILightMapLoader> loader, float blendSpeed, int blendDeltaFrame,
                       bool isUpdateByFramework) {
    loader_ = std::move(loader);
    blendSpeed_ = blendSpeed;
    blendDeltaFrame_ = blendDeltaFrame;
    isUpdateByFramework_ = isUpdateByFramework;
}

void LightMapMgr::AddListener(ILightMapListener* listener) {
    // An entry whose object has died does not count as registered, so a new listener at a reused
    // address can still get in.
    if (!listener || HasListener(listener)) return;
    engine::Object* owner = listener->ListenerObject();
    if (owner && !owner->IsAlive()) return;
    listeners_.push_back({listener, engine::Ref<engine::Object>(owner), owner != nullptr});
    // The entry is already in the list here, so a listener that registers again from inside
    // OnLoadData is turned away instead of recursing.
    if (LightMapRecord* held = record_.Get()) listener->OnLoadData(held, 0.0f);
}

void LightMapMgr::RemoveListener(ILightMapListener* listener) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [listener](const Entry& e) { return e.listener == listener; }),
                     listeners_.end());
}

bool LightMapMgr::HasListener(const ILightMapListener* listener) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [listener](const Entry& e) { return e.listener == listener && e.Alive(); });
}

int LightMapMgr::listenerCount() const {
    return static_cast<int>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return e.Alive(); }));
}

template <typename Fn>
void LightMapMgr::ForEachListener(Fn&& fn) {
    // Dead entries are dropped first. The pass then runs over a copy of the pointers, because fn
    // may add or remove listeners and so invalidate iterators into listeners_. A listener added
    // during the pass is not visited until the next one.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return !e.Alive(); }),
                     listeners_.end());
    std::vector<ILightMapListener*> snapshot;
    snapshot.reserve(listeners_.size());
    for (const Entry& e : listeners_) snapshot.push_back(e.listener);
    for (ILightMapListener* l : snapshot)
        if (HasListener(l)) fn(l);
}

void LightMapMgr::Unload(const std::string& path) {
    if (loader_ && !path.empty()) loader_->UnloadLightMapCfg(path);
}

void LightMapMgr::set_BlendMat(engine::Material* material) {
    if (material == ownBlendMat_.get()) return;
    ownBlendMat_.reset();
    blendMat_ = engine::Ref<engine::Material>(material);
}

void LightMapMgr::LoadLightMaps(const std::string& configPath, float blendTime) {
    // During a blend the path of the record being left must get through: it asks to go back, which
    // OnLoaded handles.
    if (!IsBlending() && configPath == recordPath_) return;
    if (!loader_) return;
    // A manager made through Instance is held shared; a loader that answers later finds it
    // gone rather than dangling.
    std::weak_ptr<LightMapMgr> weak = weak_from_this();
    // A manager not held by a shared_ptr has an expired weak pointer from the start. The callback
    // then uses the raw pointer, so such a manager must outlive the loader's answer.
    const bool shared = !weak.expired();
    LightMapMgr* self = this;
    loader_->LoadLightMapCfg(configPath, [weak, shared, self, configPath, blendTime](LightMapRecord* newRecord) {
        if (!shared) {
            self->OnLoaded(configPath, blendTime, newRecord);
            return;
        }
        if (auto mgr = weak.lock())
            mgr->OnLoaded(configPath, blendTime, newRecord);
        else
            Log::WarningF("LightMapMgr: the manager that asked for {0} is gone; the record is dropped", configPath);
    });
}

void LightMapMgr::OnLoaded(const std::string& configPath, float blendTime, LightMapRecord* newRecord) {
    if (engine::IsNull(newRecord)) {
        Log::WarningF("LightMapMgr: no record for {0}; the request is dropped", configPath);
        return;
    }
    if (blendTime > 0.0f) {
        if (!SystemUtil::IsSupportTextureCopy(engine::CopyTextureSupport::RTToTexture)) {
            blendTime = 0.0f;
            Log::InfoF("LightMapMgr: the device cannot copy render textures into textures; switching to {0}",
                       configPath);
        } else {
            if (!BlendMat() && newRecord->BlendMat()) {
                ownBlendMat_ = std::make_unique<engine::Material>(*newRecord->BlendMat());
                blendMat_ = engine::Ref<engine::Material>(ownBlendMat_.get());
            }
            if (!BlendMat()) {
                blendTime = 0.0f;
                Log::WarningF("LightMapMgr: no blend material, neither held nor in the record; switching to {0}",
                              configPath);
            }
        }
    }
    engine::Ref<LightMapRecord> loaded(newRecord);
    if (IsBlending()) {
        if (configPath == blendRecordPath_) {
            if (blendTime <= 0.0f) {
                Blended();
            } else {
                // Asking again for the blend's target can only shorten it: with 2 s set, a request
                // for 0.5 s gives 0.5 s and one for 5 s leaves 2 s. Listeners that are not
                // blending stay at 0.
                ForEachListener(
                    [blendTime](ILightMapListener* l) { l->set_BlendTime(std::min(l->BlendTime(), blendTime)); });
            }
            return;
        }
        // Going back to the record being left is always a switch, whatever time was asked, and it
        // is the abandoned target that gets unloaded.
        if (configPath == recordPath_) {
            record_ = loaded;
            savedRecord_.reset();
            ForEachListener([&loaded](ILightMapListener* l) {
                l->OnBlended();
                l->OnLoadData(loaded.Get(), 0.0f);
            });
            Unload(blendRecordPath_);
            blendRecordPath_.clear();
            return;
        }
        // A third record first completes the running blend. If C arrives while A blends to B, A is
        // unloaded, recordPath_ becomes B, and the move to C starts from there.
        Blended();
    }
    // A record made by SaveLightMaps is owned here and freed once another replaces it, but it must
    // survive when the loader answers with that same object.
    if (loaded.Get() != savedRecord_.get()) savedRecord_.reset();
    record_ = loaded;
    ForEachListener([&loaded, blendTime](ILightMapListener* l) { l->OnLoadData(loaded.Get(), blendTime); });
    if (blendTime <= 0.0f) {
        Unload(recordPath_);
        recordPath_ = configPath;
    } else {
        blendRecordPath_ = configPath;
    }
}

void LightMapMgr::Blended() {
    if (!IsBlending()) return;
    const std::string target = blendRecordPath_;
    blendRecordPath_.clear();  // a listener that asks again while this runs finds no blend
    engine::Ref<LightMapRecord> held = record_;
    ForEachListener([&held](ILightMapListener* l) {
        l->OnBlended();
        l->OnLoadData(held.Get(), 0.0f);
    });
    // The source is unloaded only after the listeners have moved to the target, since until then
    // they blend from its values.
    Unload(recordPath_);
    recordPath_ = target;
}

void LightMapMgr::Update(float deltaTime) {
    ForEachListener([deltaTime](ILightMapListener* l) { l->OnUpdate(deltaTime); });
}

void LightMapMgr::Release() {
    // Calls OnBlended directly instead of going through Blended, so no record is applied to the
    // listeners on the way out.
    ForEachListener([](ILightMapListener* l) {
        if (l->BlendTime() > 0.0f) l->OnBlended();
    });
    record_.Reset();
    savedRecord_.reset();
    Unload(recordPath_);
    recordPath_.clear();
    Unload(blendRecordPath_);
    blendRecordPath_.clear();
    listeners_.clear();
}

LightMapRecord* LightMapMgr::SaveLightMaps(engine::Material* blendMat, const std::optional<std::string>& configPath) {
    if (!record_) {
        savedRecord_ = std::make_unique<LightMapRecord>();
        record_ = engine::Ref<LightMapRecord>(savedRecord_.get());
    } else {
        // Clearing drops only the record's share of each value; a light-map component keeps its
        // current one alive and adds it back below.
        record_->Clear();
    }
    LightMapRecord* target = record_.Get();
    target->SetBaseInfo(blendMat, configPath.value_or(""));
    // An empty path still counts as given, so it makes the listeners clear as well.
    const bool clearAfterSave = configPath.has_value();
    ForEachListener([target, clearAfterSave](ILightMapListener* l) { l->OnSaveData(*target, clearAfterSave); });
    return target;
}

}  // namespace kelm::render
