/*
 * Runs float tweens from one shared list. To adds an unfinished tween and asks for a driver
 * component, whose Update steps the list and drops what is finished or killed. The list shares
 * ownership, so a tween runs on after its caller lets go of the handle. Nothing is called back:
 * holders poll value().
 */
#include "engine/ui/GTween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/object/Ref.h"

namespace kelm::engine::ui {
namespace {

class UiTweenDriver : public Behaviour {
    KELM_COMPONENT(UiTweenDriver, Behaviour)
public:
    void Update() override { GTween::Update(World::Current().time().deltaTime()); }
};

std::vector<std::shared_ptr<GTweener>>& running() {
    static std::vector<std::shared_ptr<GTweener>> list;
    return list;
}

Ref<UiTweenDriver>& driver() {
    static Ref<UiTweenDriver> d;
    return d;
}

void EnsureDriver() {
    if (driver()) return;
    if (!World::CurrentOrNull()) {
        Log::Warning("GTween: no world yet; tweens wait for one");
        return;
    }
    GameObject* go = GameObject::Create("[UI Tweens]");
    DontDestroyOnLoad(go);
    driver() = go->AddComponent<UiTweenDriver>();
}

}  // namespace

float GTweener::value() const {
    // Avoids dividing by a zero duration and makes the final value exact. Going from 10 to 20 over
    // 2 seconds, 0.5 seconds in gives 12.5.
    if (duration_ <= 0.0f || elapsed_ >= duration_) return to_;
    return from_ + (to_ - from_) * (elapsed_ / duration_);
}

void GTweener::Advance(float dt) {
    if (killed_ || completed()) return;
    // A negative step counts as zero, and the cap makes the elapsed time end exactly on the
    // duration.
    elapsed_ = std::min(duration_, elapsed_ + std::max(0.0f, dt));
}

std::shared_ptr<GTweener> GTween::To(float from, float to, float duration) {
    if (!std::isfinite(duration) || duration < 0.0f) {
        Log::ErrorF("GTween: bad duration {0}, taken as zero", duration);
        duration = 0.0f;
    }
    auto t = std::make_shared<GTweener>(from, to, duration);
    // A zero duration is complete from the start, so it needs neither the list nor a driver.
    if (!t->completed()) {
        running().push_back(t);
        EnsureDriver();
    }
    return t;
}

void GTween::Clean() {
    // Clearing the list alone would leave handles held elsewhere looking unfinished.
    for (auto& t : running()) t->Kill();
    running().clear();
}

int GTween::runningCount() {
    // A killed tween stays in the list until the next Update, so the list's size could count too
    // many.
    return static_cast<int>(std::count_if(running().begin(), running().end(),
                                          [](const auto& t) { return !t->killed() && !t->completed(); }));
}

void GTween::Update(float dt) {
    auto& list = running();
    for (auto& t : list) t->Advance(dt);
    std::erase_if(list, [](const auto& t) { return t->killed() || t->completed(); });
}

}  // namespace kelm::engine::ui
