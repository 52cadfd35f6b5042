#include "hotupdate/DynamicObjectCreator.h"

#include <exception>
#include <stdexcept>

#include "engine/assets/SerializedField.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"
#include "hotupdate/DynamicRes.h"
#include "resources/ResMgr.h"

namespace kelm::hotupdate {
namespace {
[[maybe_unused]] const bool kRegistered = (DynamicObjectCreator::StaticType(), true);
}  // namespace

bool DynamicObjectCreator::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    if (name != "object_url") return Behaviour::SetSerializedField(name, value);
    if (auto v = value.AsString()) object_url = *v;
    return true;
}

void DynamicObjectCreator::Awake() {
    // The callbacks hold a handle, so a call after destruction finds nothing to do.
    const engine::Ref<DynamicObjectCreator> self(this);
    action_fcb = Callback([self] {
        if (DynamicObjectCreator* c = self.Get()) c->OnFileReady();
    });
    action_pcb = Callback([self] {
        if (DynamicObjectCreator* c = self.Get()) c->OnProgress();
    });
    DynamicRes::Ins().TryGetFile(object_url, action_fcb, action_pcb, true);
}

void DynamicObjectCreator::OnFileReady() {
    isDownloading = false;
    ready_ = true;
    engine::TemplateAsset* asset = resources::ResMgr::Instance().LoadTemplateSync(object_url);
    if (!asset) throw std::runtime_error("DynamicObjectCreator: cannot load template " + object_url);
    engine::GameObject* go = asset->Instantiate(transform());
    if (!go) throw std::runtime_error("DynamicObjectCreator: cannot instantiate " + object_url);
    engine::Transform* t = go->transform();
    t->set_localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    t->set_localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    t->set_localRotation(engine::QuaternionIdentity());
}

void DynamicObjectCreator::OnDestroy() {
    // Withdrawn until the file is ready, not only while progress was seen: a hook may
    // hold the callback before any progress.
    if (ready_ || !action_fcb) return;
    try {
        DynamicRes::Ins().Undo(action_fcb);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("DynamicObjectCreator: undo failed: ") + e.what());
    }
}

}  // namespace kelm::hotupdate
