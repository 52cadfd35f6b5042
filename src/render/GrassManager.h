#pragma once
// The scene's shared grass-sway settings. While enabled it switches the global shader
// keyword "enable_animation" on; every enabled grass sprite registers with it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaCallback.h"
#include "engine/object/Ref.h"

namespace kelm::render {

class GrassManager : public engine::Behaviour {
    KELM_COMPONENT(GrassManager, engine::Behaviour)
public:
    static constexpr const char* kAnimationKeyword = "enable_animation";
    static constexpr const char* kCellSize = "_CellSize";

    float cellSize = 0.2f;
    int32_t order = 500;
    float frequency = 1.0f;
    float frequencyRandom = 0.35f;
    float strength = 1.0f;
    float strengthRandom = 0.75f;
    // The objects of the enabled grass sprites, and their SetCommonData.
    std::vector<engine::Ref<engine::GameObject>> grassObj;
    std::vector<engine::lua::LuaCallback<>> GrassData;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Every registered sprite writes new parameters. Walks a copy of the list, so a
    // sprite that registers or leaves during the walk changes only the next one.
    void Apply();

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    void CopyFrom(const GrassManager& source, const engine::CloneMap&);
};

}  // namespace kelm::render
