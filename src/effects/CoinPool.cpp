#include "effects/CoinPool.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "effects/CoinController.h"
#include "effects/CoinEffectManager.h"
#include "engine/assets/FieldSetters.h"
#include "engine/core/Instantiate.h"
#include "engine/log/Log.h"
#include "world/ObjectManager.h"

namespace kelm::effects {

using engine::GameObject;
using engine::Log;

namespace {

// Asset paths carry their extension; a template name given without one means the template.
std::string TemplateAssetPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path;
    return path + ".template";
}

}  // namespace

void CoinPool::FetchTemplate() {
    const std::shared_ptr<world::ObjectManager> registry = world::ObjectManager::Instance;
    if (!registry) {
        Log::Error("CoinPool: there is no object registry to take the coin template from");
        return;
    }
    try {
        const int32_t id = registry->CreateOrGetObj(TemplateAssetPath(coinTemplatePath));
        GameObject* made = registry->GetObjById(id);
        if (!made) return;  // the registry said why
        // The template only gives clones: it never drops or flies itself.
        made->SetActive(false);
        coinTemplate = engine::Ref<GameObject>(made);
    } catch (const std::exception& e) {
        Log::ErrorF("CoinPool: no coin template {0}: {1}", coinTemplatePath, e.what());
    }
}

void CoinPool::Start() {
    // Start runs once: after a restart has destroyed the registry's objects, the template
    // too, the queued coins go on and the template is not asked for again.
    if (!coinTemplate) FetchTemplate();
    GameObject* container = GameObject::Create(kContainerName);
    container->transform()->SetParent(transform(), false);
    mainContainer = engine::Ref<engine::Transform>(container->transform());
    if (!coinTemplate) return;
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
