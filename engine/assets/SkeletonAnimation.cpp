/*
 * Connects skeleton data to the animation state that plays it and to the materials it is drawn
 * with. Initialize copies names, clips and atlas materials out of the data, set_AnimationName
 * starts one of the clips, and Update passes the scaled frame time on to the state. Overrides live
 * apart from that in two maps keyed by the source material's instance id: one to look replacements
 * up, one to own those handed over.
 */
#include "engine/assets/SkeletonAnimation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

void SkeletonAnimation::ClearState() {
    initialized_ = false;
    animationNames_.clear();
    animationName_.clear();
    atlasMaterials_.clear();
    // Also clears the tracks, so nothing from the old data goes on playing.
    state_.SetClips({});
}

void SkeletonAnimation::Initialize(bool overwrite) {
    if (initialized_ && !overwrite) return;
    // Runs before the data is checked, so a failed call leaves no state of the previous data
    // behind.
    ClearState();
    SkeletonData* data = skeletonDataAsset.Get();
    if (!data) {
        Log::WarningF("SkeletonAnimation on {0}: cannot initialise without skeleton data",
                      gameObject() ? gameObject()->name() : std::string("?"));
        return;
    }
    animationNames_ = data->animationNames();
    state_.SetClips(data->animationClips());
    for (const auto& atlas : data->atlases()) atlasMaterials_.emplace_back(atlas.material());
    initialized_ = true;
}

bool SkeletonAnimation::set_AnimationName(const std::string& name) {
    // Before Initialize the list is empty, so any name but the empty one is refused.
    if (!name.empty() && std::find(animationNames_.begin(), animationNames_.end(), name) == animationNames_.end()) {
        Log::WarningF("SkeletonAnimation on {0}: no animation {1}", gameObject() ? gameObject()->name() : "?", name);
        return false;
    }
    // Setting the current name again restarts it, as SetAnimation makes a new entry. `loop` is
    // read only at that moment; changing it later does not affect the running entry.
    animationName_ = name;
    if (name.empty())
        state_.ClearTrack(0);
    else
        state_.SetAnimation(0, name, loop);
    return true;
}

std::vector<Material*> SkeletonAnimation::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(atlasMaterials_.size());
    for (const auto& m : atlasMaterials_) {
        Material* source = m.Get();
        // Looked up on each call, so an override set after Initialize counts, and the source comes
        // back once its replacement is gone.
        Material* replacement = GetMaterialOverride(source);
        out.push_back(replacement ? replacement : source);
    }
    return out;
}

Material* SkeletonAnimation::SetMaterialOverride(Material* source, std::unique_ptr<Material> replacement) {
    if (IsNull(source) || !replacement) {
        Log::Error("SkeletonAnimation.SetMaterialOverride: needs a source and a replacement material");
        return nullptr;
    }
    const InstanceId key = source->GetInstanceID();
    // Taken before the move below, which leaves `replacement` empty.
    Material* raw = replacement.get();
    overrides_[key] = Ref<Material>(raw);
    owned_[key] = std::move(replacement);  // frees the copy it replaces
    return raw;
}

void SkeletonAnimation::SetMaterialOverride(Material* source, Material* replacement) {
    if (IsNull(source)) {
        Log::Error("SkeletonAnimation.SetMaterialOverride: needs a source material");
        return;
    }
    if (IsNull(replacement)) {
        RemoveMaterialOverride(source);
        return;
    }
    const InstanceId key = source->GetInstanceID();
    auto owned = owned_.find(key);
    // Without this return, the erase below would destroy the very material that was passed in.
    if (owned != owned_.end() && owned->second.get() == replacement) return;  // already in place, and ours
    overrides_[key] = Ref<Material>(replacement);
    // The caller keeps the new material, so a copy owned for this source is freed, after the
    // lookup has stopped pointing at it.
    if (owned != owned_.end()) owned_.erase(owned);
}

void SkeletonAnimation::RemoveMaterialOverride(Material* source) {
    if (!source) return;
    const InstanceId key = source->GetInstanceID();
    overrides_.erase(key);
    owned_.erase(key);
}

Material* SkeletonAnimation::GetMaterialOverride(const Material* source) const {
    if (IsNull(source)) return nullptr;
    auto it = overrides_.find(source->GetInstanceID());
    return it == overrides_.end() ? nullptr : it->second.Get();
}

// Initialize(false) leaves a component alone that was already initialised by hand.
void SkeletonAnimation::Awake() {
    // Components added in code get their data afterwards and initialise then.
    if (skeletonDataAsset) Initialize(false);
}

void SkeletonAnimation::Update() {
    if (const World* w = World::CurrentOrNull()) state_.Update(w->time().deltaTime() * timeScale);
}

void SkeletonAnimation::OnDestroy() {
    overrides_.clear();
    owned_.clear();
}

}  // namespace kelm::engine
