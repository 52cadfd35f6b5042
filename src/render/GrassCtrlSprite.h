#pragma once
// A grass sprite: writes randomised sway parameters for the grass shader into its sprite
// colour, from the scene's GrassManager.
//
//   red    frequencyScale x frequency x 0.01
//   green  random in 0 .. frequencyRandom
//   blue   height x r x strengthScale x 0.01, r random in strength x (1 - strengthRandom) .. strength
//   alpha  height x centerOffset
//
// Height is the y of the object's world scale. Without a manager in the scene it does nothing.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/lua/LuaCallback.h"
#include "engine/object/Ref.h"
#include "render/GrassManager.h"

namespace kelm::render {

class GrassCtrlSprite : public engine::Behaviour {
    KELM_COMPONENT(GrassCtrlSprite, engine::Behaviour)
public:
    float strengthScale = 1.0f;
    float frequencyScale = 1.0f;
    float centerOffset = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Writes the colour, the manager's sorting order and the global "_CellSize".
    void SetCommonData();

    bool startAni() const { return _startAni; }
    GrassManager* manager() const { return _manager.Get(); }

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    void CopyFrom(const GrassCtrlSprite& source, const engine::CloneMap&);

    bool _startAni = false;
    engine::Ref<GrassManager> _manager;
    // This sprite's SetCommonData as the manager keeps it.
    engine::lua::LuaCallback<> callback_;
};

}  // namespace kelm::render
