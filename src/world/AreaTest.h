#pragma once
// Shows the whole area grid as one sprite, each area type in a random translucent colour:
// a check of the area file against the map.
#include <memory>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kelm::world {

class AreaTest : public engine::Behaviour {
    KELM_COMPONENT(AreaTest, engine::Behaviour)
public:
    static constexpr const char* kAreaFile = "DynamicRes/OutCity/Area/maptile1.bytes";
    static constexpr int kTypeCount = 88;

    // One colour per area type, drawn when the component starts.
    std::vector<engine::Color> tempColor = std::vector<engine::Color>(kTypeCount);

    // The drawing of the grid and its sprite; null until drawn. Both go with the component.
    engine::Texture2D* texture() const { return texture_.get(); }
    engine::Sprite* sprite() const { return sprite_.get(); }

    // Draws the grid on the object's SpriteRenderer. A missing renderer, a grid shorter than
    // the map or an area type of 88 or more raises an error before anything is drawn.
    void Start() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::Texture2D> texture_;
    std::unique_ptr<engine::Sprite> sprite_;
};

}  // namespace kelm::world
