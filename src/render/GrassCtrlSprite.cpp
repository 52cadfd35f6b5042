/*
 * Keeps a sprite registered with the scene's manager while it is enabled, and writes sway numbers
 * into the sprite's colour. Awake finds the manager and builds the callback, so it has to run
 * before OnEnable, which adds callback and object to the manager's lists; OnDisable takes both out
 * again. Running the callback later draws new numbers from the manager's current settings.
 */
#include "render/GrassCtrlSprite.h"

#include <algorithm>

#include "engine/assets/FieldSetters.h"
#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace kelm::render {

using engine::Ref;
using engine::SerializedValue;

void GrassCtrlSprite::Awake() {
    _manager = Ref<GrassManager>(engine::FindObjectOfType<GrassManager>());
    // The manager may outlive the sprite: its entry reads the sprite through a handle.
    callback_ = engine::lua::LuaCallback<>([self = Ref<GrassCtrlSprite>(this)] {
        if (GrassCtrlSprite* sprite = self.Get()) sprite->SetCommonData();
    });
}

void GrassCtrlSprite::OnEnable() {
    GrassManager* manager = _manager.Get();
    if (!manager) return;
    // OnDisable removes this same callback_, which is why it is a member built once and not made
    // here.
    engine::lua::LuaCallback<>::AddOnce(manager->GrassData, callback_);
    const Ref<engine::GameObject> self(gameObject());
    if (std::find(manager->grassObj.begin(), manager->grassObj.end(), self) == manager->grassObj.end())
        manager->grassObj.push_back(self);
    // Settings may have changed while the sprite was off the manager's list, so the numbers are
    // written again on each enable.
    SetCommonData();
}

void GrassCtrlSprite::OnDisable() {
    GrassManager* manager = _manager.Get();
    if (!manager) return;
    engine::lua::LuaCallback<>::Remove(manager->GrassData, callback_);
    const Ref<engine::GameObject> self(gameObject());
    auto& objects = manager->grassObj;
    objects.erase(std::remove(objects.begin(), objects.end(), self), objects.end());
}

void GrassCtrlSprite::SetCommonData() {
    const GrassManager* manager = _manager.Get();
    if (!manager) return;
    // Set before the renderer lookup, so it tells that a manager was found, not that a colour was
    // written.
    _startAni = true;
    auto* sprite = GetComponent<engine::SpriteRenderer>();
    if (!sprite) {
        engine::Log::ErrorF("GrassCtrlSprite on {0}: no SpriteRenderer on the object; no sway parameters written",
                            name());
        return;
    }
    engine::Random& random = engine::Random::Shared();
    const float height = transform()->lossyScale().y;
    // With strength 1 and strengthRandom 0.75, r lies between 0.25 and 1; at height 2 and
    // strengthScale 1 the blue value is then 0.005 to 0.02.
    const float r = random.Range(manager->strength * (1.0f - manager->strengthRandom), manager->strength);
    sprite->set_color(engine::Color{frequencyScale * manager->frequency * 0.01f,
                                    random.Range(0.0f, manager->frequencyRandom), height * r * strengthScale * 0.01f,
                                    height * centerOffset});
    sprite->set_sortingOrder(manager->order);
    engine::Shader::SetGlobalFloat(GrassManager::kCellSize, manager->cellSize);
}

// The manager handle and the callback are left out: the source's callback points at the source,
// and a clone gets its own of both in Awake.
void GrassCtrlSprite::CopyFrom(const GrassCtrlSprite& source, const engine::CloneMap&) {
    strengthScale = source.strengthScale;
    frequencyScale = source.frequencyScale;
    centerOffset = source.centerOffset;
}

bool GrassCtrlSprite::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = GrassCtrlSprite;
    using engine::Into;
    static const engine::FieldSetters<Self> kFields{
        {"strengthScale", Into<Self>([](Self& s) -> float& { return s.strengthScale; })},
        {"frequencyScale", Into<Self>([](Self& s) -> float& { return s.frequencyScale; })},
        {"centerOffset", Into<Self>([](Self& s) -> float& { return s.centerOffset; })},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::render
