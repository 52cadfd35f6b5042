/*
 * Holds the sway settings and the callbacks of the registered sprites, and ties the animation
 * keyword to the component being enabled. Changing a setting does nothing by itself: a sprite
 * reads the new value at the next Apply or when it is next enabled.
 */
#include "render/GrassManager.h"

#include "engine/assets/FieldSetters.h"
#include "engine/assets/Shader.h"

namespace kelm::render {

using engine::SerializedValue;

void GrassManager::Awake() { engine::Shader::EnableKeyword(kAnimationKeyword); }
void GrassManager::OnEnable() { engine::Shader::EnableKeyword(kAnimationKeyword); }
void GrassManager::OnDisable() { engine::Shader::DisableKeyword(kAnimationKeyword); }

// The random parts are drawn again too, so sprites can change their sway even when no setting did.
void GrassManager::Apply() { engine::lua::LuaCallback<>::CallShielded(GrassData, "GrassManager.Apply"); }

// grassObj and GrassData are not copied: their entries belong to sprites that registered with the
// source and will remove themselves from there.
void GrassManager::CopyFrom(const GrassManager& source, const engine::CloneMap&) {
    cellSize = source.cellSize;
    order = source.order;
    frequency = source.frequency;
    frequencyRandom = source.frequencyRandom;
    strength = source.strength;
    strengthRandom = source.strengthRandom;
}

bool GrassManager::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = GrassManager;
    using engine::Into;
    static const engine::FieldSetters<Self> kFields{
        {"cellSize", Into<Self>([](Self& m) -> float& { return m.cellSize; })},
        {"order", Into<Self>([](Self& m) -> int& { return m.order; })},
        {"frequency", Into<Self>([](Self& m) -> float& { return m.frequency; })},
        {"frequencyRandom", Into<Self>([](Self& m) -> float& { return m.frequencyRandom; })},
        {"strength", Into<Self>([](Self& m) -> float& { return m.strength; })},
        {"strengthRandom", Into<Self>([](Self& m) -> float& { return m.strengthRandom; })},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::render
