/*
 * Highlights a gold ore for a short time by swapping its material for a special one and putting
 * its own back afterwards. Awake copies the special material from a reference object in the scene
 * and collects the ores under a parent object, sorted by name. TriggerOreAnimation does the swap
 * and starts RestoreAfter, which undoes it after a delay. goldOres gives the index order and
 * oreMaterials the material to return to, so RefreshOreList rebuilds both together. OnDestroy puts
 * the materials back before it frees the special one.
 */
#include "effects/GoldOreMgr.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "engine/assets/FieldSetters.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"

namespace kelm::effects {

using engine::GameObject;
using engine::Log;
using engine::Material;
using engine::MeshRenderer;
using engine::Ref;

namespace {

// The root collator, made once; null (with an error) when ICU cannot make it, and then
// names fall back to byte order.
const icu::Collator* RootCollator() {
    // A failure is kept as well: the null result stays for the whole run and the error is logged
    // once.
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !c) {
            Log::ErrorF("GoldOreMgr: no root collator ({0}); ore names sort in byte order", u_errorName(status));
            return std::unique_ptr<icu::Collator>();
        }
        return c;
    }();
    return collator.get();
}

}  // namespace

GoldOreMgr::GoldOreMgr() = default;
GoldOreMgr::~GoldOreMgr() = default;

// Strict "less" for sorting: equal names give false both ways, as std::stable_sort requires. The
// root collator puts "a" before "B", while the byte order used as fallback puts "B" first.
bool GoldOreMgr::NameLess(const std::string& a, const std::string& b) {
    const icu::Collator* collator = RootCollator();
    if (!collator) return a < b;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = collator->compareUTF8(a, b, status);
    if (U_FAILURE(status)) return a < b;
    return r == UCOL_LESS;
}

// The two steps fail independently: without the special material the ores are still listed, and
// triggers then log an error.
void GoldOreMgr::Awake() {
    scaleStartId = kScaleStart;
    animDurationId = kAnimDuration;
    TakeSpecialMaterial();
    RefreshOreList();
}

// Each failure returns before the assignment, so specialMaterial stays unset at the first attempt
// and TriggerOreAnimation has to check it.
void GoldOreMgr::TakeSpecialMaterial() {
    GameObject* reference = GameObject::Find(referenceMaterialPath);
    if (!reference) {
        Log::Error("无法在场景中找到对象: " + referenceMaterialPath);
        return;
    }
    auto* renderer = reference->GetComponent<MeshRenderer>();
    if (!renderer || !renderer->sharedMaterial()) {
        Log::Error("对象 " + referenceMaterialPath + " 没有Drawable组件或材质为空");
        return;
    }
    // A copy: the reference object's own renderer is left as it is.
    specialMaterial = std::make_unique<Material>(*renderer->sharedMaterial());
    Log::Info("成功从对象 " + referenceMaterialPath + " 获取特殊材质");
}

void GoldOreMgr::RefreshOreList() {
    GameObject* parent = GameObject::Find(goldOreMeshPath);
    if (!parent) {
        Log::Error("无法找到" + goldOreMeshPath + "对象！");
        return;
    }
    // Cleared only once the parent has been found, so a failed refresh keeps the previous list.
    goldOres.clear();
    oreMaterials.clear();
    for (engine::Transform* child : parent->transform()->children()) {
        auto* renderer = child->gameObject()->GetComponent<MeshRenderer>();
        // Children without a renderer take up no index.
        if (!renderer) continue;
        goldOres.emplace_back(child->gameObject());
        // Keyed by instance ID and recorded here so that the ore's own material can still be found
        // while the highlight is on it.
        oreMaterials[child->gameObject()->GetInstanceID()] = Ref<Material>(renderer->material());
    }
    // Digits compare as characters, so Ore1, Ore2, Ore10 sort as Ore1, Ore10, Ore2 and index 1 is
    // Ore10. Equal names keep their order under the parent.
    std::stable_sort(goldOres.begin(), goldOres.end(),
                     [](const Ref<GameObject>& a, const Ref<GameObject>& b) { return NameLess(a->name(), b->name()); });
    Log::InfoF("找到 {0} 个金矿", goldOres.size());
}

// Null for an index outside the list and for an ore destroyed since the last refresh. With 3 ores,
// 0 to 2 are valid.
GameObject* GoldOreMgr::GetOreAtIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= goldOres.size()) return nullptr;
    return goldOres[static_cast<size_t>(index)].Get();
}

// Null for a null ore or one that the last refresh did not list.
Material* GoldOreMgr::OreMaterial(const GameObject* ore) const {
    if (!ore) return nullptr;
    auto it = oreMaterials.find(ore->GetInstanceID());
    return it == oreMaterials.end() ? nullptr : it->second.Get();
}

void GoldOreMgr::TriggerOreAnimation(GameObject* ore, int32_t effectType) {
    (void)effectType;
    // The null test has to come first, because GetInstanceID is called on the ore.
    const bool listed = !engine::IsNull(ore) && oreMaterials.count(ore->GetInstanceID()) > 0;
    if (listed && specialMaterial) {
        auto* renderer = ore->GetComponent<MeshRenderer>();
        if (!renderer) return;
        Material* current = renderer->sharedMaterial();
        // A second trigger before the restore finds the highlight on the ore: what comes
        // back must be the ore's own material, or the highlight would stay for good.
        if (current == specialMaterial.get()) current = OreMaterial(ore);
        renderer->set_sharedMaterial(specialMaterial.get());
        // One material serves all ores, so these values reach any ore that is showing it at the
        // moment.
        specialMaterial->SetFloat(scaleStartId, static_cast<float>(engine::Time::Current().time()));
        specialMaterial->SetFloat(animDurationId, animationDuration);
        // The extra 0.05 s lets the animation finish before the swap back: a duration of 0.5 s
        // restores after 0.55 s.
        StartRoutine(RestoreAfter(Ref<MeshRenderer>(renderer), Ref<Material>(current), animationDuration + 0.05f));
        return;
    }
    // An ore that is not listed is ignored without a log; the error is about the missing material.
    if (!specialMaterial) Log::Error("特殊材质未获取，无法触发动画");
}

// Takes Refs by value because the ore may be destroyed during the wait; the restore is then
// skipped.
engine::Routine GoldOreMgr::RestoreAfter(Ref<MeshRenderer> renderer, Ref<Material> material, float seconds) {
    co_await engine::Seconds{seconds};
    if (MeshRenderer* r = renderer.Get()) r->set_sharedMaterial(material.Get());
}

// Limits the duration to 0.1 to 1.0 s, so 3 becomes 1. A highlight already running keeps its old
// timing, as both the material and the restore got their values at the trigger.
void GoldOreMgr::SetAnimationDuration(float duration) { animationDuration = engine::Clamp(duration, 0.1f, 1.0f); }

void GoldOreMgr::OnDestroy() {
    // The highlight material goes with the manager: an ore still showing it gets its own back.
    if (specialMaterial) {
        // Ores showing some other material are left alone.
        for (const auto& ore : goldOres) {
            GameObject* go = ore.Get();
            if (!go) continue;
            auto* renderer = go->GetComponent<MeshRenderer>();
            if (renderer && renderer->sharedMaterial() == specialMaterial.get())
                renderer->set_sharedMaterial(OreMaterial(go));
        }
    }
    // Must follow the loop above, which walks goldOres and looks up oreMaterials.
    goldOres.clear();
    oreMaterials.clear();
    specialMaterial.reset();
}

// Names outside the table go to Behaviour. The two paths are read when their lookup runs, so a new
// path changes nothing until the next lookup.
bool GoldOreMgr::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    static const engine::FieldSetters<GoldOreMgr> kFields{
        {"animationDuration", engine::Into<GoldOreMgr>([](GoldOreMgr& m) -> float& { return m.animationDuration; })},
        {"referenceMaterialPath",
         engine::Into<GoldOreMgr>([](GoldOreMgr& m) -> std::string& { return m.referenceMaterialPath; })},
        {"goldOreMeshPath", engine::Into<GoldOreMgr>([](GoldOreMgr& m) -> std::string& { return m.goldOreMeshPath; })},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::effects
