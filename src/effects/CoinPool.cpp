#include "effects/CoinPool.h"

#include <algorithm>

#include "effects/CoinController.h"
#include "effects/CoinEffectManager.h"
#include "engine/assets/FieldSetters.h"
#include "engine/core/Instantiate.h"
#include "engine/log/Log.h"

namespace kelm::effects {

using engine::GameObject;
using engine::Log;

void CoinPool::Start() {
    GameObject* container = GameObject::Create(kContainerName);
    container->transform()->SetParent(transform(), false);
    mainContainer = engine::Ref<engine::Transform>(container->transform());
    if (!coinTemplate) {
        Log::WarningF("CoinPool: no coin template from {0}; the pool starts empty", coinTemplatePath);
        return;
    }
    for (int32_t i = 0; i < poolSize; ++i) {
        GameObject* coin = CloneTemplate();
        if (!coin) break;  // the clone said why; the next ones would fail the same way
        coin->SetActive(false);
        coins.emplace_back(coin);
    }
}

GameObject* CoinPool::CloneTemplate() {
    GameObject* source = coinTemplate.Get();
    if (!source) return nullptr;
    return engine::Instantiate(source, mainContainer.Get(), false);
}

GameObject* CoinPool::GetCoin() {
    while (!coins.empty()) {
        engine::Ref<GameObject> coin = coins.front();
        coins.pop_front();
        // A queued coin destroyed by someone else is dropped, never handed out.
        if (coin) return coin.Get();
    }
    return CloneTemplate();
}

bool CoinPool::IsQueued(const GameObject* coin) const {
    return std::any_of(coins.begin(), coins.end(),
                       [coin](const engine::Ref<GameObject>& c) { return c.Get() == coin; });
}

size_t CoinPool::QueuedCount() const {
    return static_cast<size_t>(std::count_if(coins.begin(), coins.end(), [](const auto& c) { return c.IsAlive(); }));
}

void CoinPool::ReturnCoin(GameObject* coin) {
    if (engine::IsNull(coin)) {
        Log::Warning("CoinPool.ReturnCoin: the coin is null or destroyed");
        return;
    }
    // A second return would queue the coin twice and hand it to two spawns at once.
    if (IsQueued(coin)) return;
    coin->SetActive(false);
    engine::Transform* container = mainContainer.Get();
    if (container && coin->transform()->parent() != container) coin->transform()->SetParent(container, true);
    auto* controller = coin->GetComponent<CoinController>();
    if (controller) {
        controller->ClearPositions();
        // An arrived coin has nothing left to wait for.
        if (CoinEffectManager::HasInstance()) CoinEffectManager::Instance()->RemoveFromWaitingList(controller);
    }
    coins.emplace_back(coin);
}

bool CoinPool::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    static const engine::FieldSetters<CoinPool> kFields{
        {"coinTemplatePath", engine::Into<CoinPool>([](CoinPool& p) -> std::string& { return p.coinTemplatePath; })},
        {"poolSize", engine::Into<CoinPool>([](CoinPool& p) -> int32_t& { return p.poolSize; })},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::effects
