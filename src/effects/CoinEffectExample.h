#pragma once
// A driver for trying the coin effect from the keyboard in a scene that holds it: bursts
// in both modes, the triggers, a pool round trip and a burst onto a given landing point;
// the primary mouse button drags the collection point along x.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/device/KeyCode.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class Camera;
class GameObject;
class Transform;
}  // namespace kelm::engine

namespace kelm::effects {

class CoinEffectExample : public engine::Behaviour {
    KELM_COMPONENT(CoinEffectExample, engine::Behaviour)
public:
    static constexpr const char* kIndicatorName = "CollectPointIndicator";
    static constexpr const char* kIndicatorShader = "Standard";

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void UpdatePositions(engine::Transform* newDropPos, engine::Transform* newCollectPos);

    engine::Transform* DropPosition() const { return dropPosition.Get(); }
    engine::Transform* CollectPosition() const { return collectPosition.Get(); }
    engine::GameObject* Indicator() const { return indicator.Get(); }
    bool IsDragging() const { return isDragging; }

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    void SpawnTest(bool manual);
    void TestPool();
    void TestGroundPos();
    void CreateIndicator();
    void HandleMouseDrag();
    // Where the pointer's ray meets the scene or the drag plane; false when it meets neither.
    bool PointerPoint(engine::Vector3* point) const;

    engine::Ref<engine::Transform> dropPosition;
    engine::Ref<engine::Transform> collectPosition;
    int32_t testCoinCount = 15;
    engine::KeyCode testKey = engine::KeyCode::Space;
    engine::KeyCode testManualKey = engine::KeyCode::M;
    engine::KeyCode triggerCollectKey = engine::KeyCode::C;
    engine::KeyCode triggerWaitingKey = engine::KeyCode::V;
    engine::KeyCode testPoolKey = engine::KeyCode::T;
    engine::KeyCode testGroundPosKey = engine::KeyCode::G;
    bool showManualCollectUI = true;
    bool enableMouseDrag = true;
    int32_t dragLayerMask = ~0;
    float dragHeight = 5.0f;

    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::GameObject> indicator;
    bool isDragging = false;
};

}  // namespace kelm::effects
