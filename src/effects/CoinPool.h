#pragma once
// The coins: clones of the coin template, made up front when the pool starts, handed out
// first in, first out, cloned anew when the queue runs dry and taken back at arrival.
#include <cstdint>
#include <deque>
#include <string>

#include "core/BaseSingleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/object/Ref.h"

namespace kelm::effects {

class CoinPool : public core::BaseSingleton<CoinPool> {
    KELM_COMPONENT(CoinPool, engine::Behaviour)
public:
    static constexpr const char* kContainerName = "CoinContainer";

    // Takes the template from the object registry, then fills the queue.
    void Start() override;

    // The number of clones the start makes; later changes have no effect on the fill.
    void Init(int32_t size) { poolSize = size; }
    // An inactive coin for the caller to place and enable; null when the queue is empty
    // and there is no template to clone.
    engine::GameObject* GetCoin();
    // Takes a coin back: inactive, under the container, without the points of its spawn,
    // and off the waiting list. A coin already in the queue is left alone.
    void ReturnCoin(engine::GameObject* coin);

    int32_t PoolSize() const { return poolSize; }
    const std::string& CoinTemplatePath() const { return coinTemplatePath; }
    engine::GameObject* CoinTemplate() const { return coinTemplate.Get(); }
    engine::Transform* MainContainer() const { return mainContainer.Get(); }
    // Live coins in the queue.
    size_t QueuedCount() const;

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    // Asks the object registry for the template, once.
    void FetchTemplate();
    bool IsQueued(const engine::GameObject* coin) const;
    engine::GameObject* CloneTemplate();

    std::string coinTemplatePath = "Templates/InnerCity/TestCoin";
    engine::Ref<engine::GameObject> coinTemplate;
    int32_t poolSize = 100;
    std::deque<engine::Ref<engine::GameObject>> coins;
    engine::Ref<engine::Transform> mainContainer;
};

}  // namespace kelm::effects
