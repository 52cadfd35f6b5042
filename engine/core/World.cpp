/*
 * Owns all scene objects and drives them through a frame in fixed phases: input, fixed steps,
 * Start and Update, routines, LateUpdate, destruction, rendering, end of frame and scene load.
 * User callbacks may create, move or destroy anything, so loops run over snapshots of weak
 * references and state flags are set before the callback they belong to. Destruction has two
 * stages: an object is first marked dead and unlinked, with its memory parked in the graveyard,
 * and is freed when the frame ends. Destroy and LoadScene only queue work for their phase, while
 * DestroyImmediate acts at once.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Input.h"
#include "engine/log/Log.h"
#include "engine/log/LogListeners.h"

namespace kelm::engine {

namespace {
// Few services poll (web requests, Java messages); slots are claimed once and kept.
constexpr size_t kMaxServicePolls = 4;
// These callbacks are shared by all worlds in the process and are atomic, so they can be set from
// another thread.
std::atomic<void (*)()> servicePolls[kMaxServicePolls];
std::atomic<void (*)(World&)> audioRender{nullptr};
std::atomic<void (*)(World&)> pipelineRender{nullptr};
}  // namespace

void World::AddServicePoll(void (*poll)()) {
    for (auto& slot : servicePolls) {
        // A failed exchange writes the slot's content into expected, so it is reset for each slot.
        // If another thread has just put the same poll there, expected == poll and the call is
        // done without taking a second slot.
        void (*expected)() = nullptr;
        if (slot.load() == poll || slot.compare_exchange_strong(expected, poll) || expected == poll) return;
    }
    Log::Error("World.AddServicePoll: no free slot for another service");
}

void World::SetAudioRender(void (*render)(World&)) { audioRender.store(render); }
void World::SetPipelineRender(void (*render)(World&)) { pipelineRender.store(render); }

namespace {
World* g_current = nullptr;

// Runs one moment; an exception is logged for that component and the caller goes on.
template <typename Fn>
void Guarded(Component* c, const char* moment, Fn&& fn) {
    // Without this barrier a throwing callback would leave Frame midway with phase_ not Idle, and
    // every later Frame call would be refused.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::ErrorF("{0}.{1} on '{2}' failed: {3}", c->GetType().name, moment,
                    c->gameObject() ? c->gameObject()->name() : std::string(), e.what());
    } catch (...) {
        Log::ErrorF("{0}.{1} failed with an unknown exception", c->GetType().name, moment);
    }
}
}  // namespace

// Worlds nest like a stack through previous_: creating B while A is current makes B current, and
// destroying B makes A current again. The clock pointer is set before time_, which takes a
// reference to the clock.
World::World(Clock* clock)
    : ownedClock_(clock ? nullptr : std::make_unique<SteadyClock>()),
      clock_(clock ? clock : ownedClock_.get()),
      time_(*clock_),
      scheduler_(*this),
      previous_(g_current) {
    g_current = this;
}

World::~World() {
    tearingDown_ = true;
    scheduler_.StopAll();
    // Destroying a root edits roots_, so a copy is walked. Objects destroyed along the way stay in
    // the graveyard until the flush below, which keeps the IsAlive check on these raw pointers
    // valid.
    auto roots = roots_;
    for (GameObject* go : roots)
        if (go->IsAlive()) DestroyObjectNow(go);
    // Runs again because OnDisable and OnDestroy callbacks may have started new routines.
    scheduler_.StopAll();
    FlushGraveyard();
    objects_.clear();
    // Run-time assets go last: scene objects may still have used them as they went.
    for (auto& entry : adopted_) {
        entry.second->ReleaseContents();
        entry.second->MarkDestroyed();
    }
    adopted_.clear();
    if (g_current == this) g_current = previous_;
}

// Throws when no world exists; code that can do without one uses CurrentOrNull.
World& World::Current() {
    if (!g_current) {
        Log::Error("no world exists");
        throw std::logic_error("no world exists");
    }
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

void World::Step(double dt) {
    auto* manual = dynamic_cast<ManualClock*>(clock_);
    if (!manual) {
        Log::Error("World::Step needs a manual clock");
        return;
    }
    manual->Advance(dt);
    Frame();
}

void World::StepFrames(int count, double dt) {
    for (int i = 0; i < count; ++i) Step(dt);
}

template <typename Fn>
void World::ForEachComponent(Fn&& fn) {
    // Callbacks may add components and so reallocate components_. Those added during the pass wait
    // for the next one, and those destroyed meanwhile are skipped through their reference.
    auto snapshot = components_;
    for (auto& ref : snapshot)
        if (Component* c = ref.Get()) fn(c);
}

void World::CallMoment(Component* c, const char* moment, void (Component::*m)()) {
    Guarded(c, moment, [&] { (c->*m)(); });
}

void World::Frame() {
    // Stops a callback from starting a frame inside the running one, which would overwrite the
    // phase and run the graveyard flush while outer callbacks still use the objects.
    if (phase_ != FramePhase::Idle) {
        Log::Error("World::Frame called during a frame");
        return;
    }
    phase_ = FramePhase::Input;
    time_.BeginFrame();
    Input::BeginFrame();
    LogListeners::DeliverQueued();

    phase_ = FramePhase::FixedUpdate;
    int steps = time_.FixedStepsDue();
    for (int i = 0; i < steps; ++i) {
        time_.fixedTime_ += time_.fixedDeltaTime_;
        time_.inFixedStep_ = true;
        ForEachComponent([&](Component* c) {
            // started_ is set in the Update phase below, so a component gets its first FixedUpdate
            // in the frame after its Start at the earliest.
            if (c->started_ && c->isActiveAndEnabled()) CallMoment(c, "FixedUpdate", &Component::FixedUpdate);
        });
        time_.inFixedStep_ = false;
    }
    // Whole steps are dropped but the remainder is kept. With a step of 0.02, time 1.00 and fixed
    // time 0.93, the gap of 0.07 leaves 0.01, so fixed time becomes 0.99.
    if (time_.time_ - time_.fixedTime_ >= time_.fixedDeltaTime_)  // drop a backlog the cap left behind
        time_.fixedTime_ = time_.time_ - std::fmod(time_.time_ - time_.fixedTime_, double(time_.fixedDeltaTime_));

    phase_ = FramePhase::Update;
    {
        // One snapshot serves both loops: every due Start runs before the first Update, and a
        // component created during either loop gets its own Start next frame.
        auto snapshot = components_;
        for (auto& ref : snapshot) {
            Component* c = ref.Get();
            if (c && !c->started_ && c->isActiveAndEnabled()) {
                c->started_ = true;
                CallMoment(c, "Start", &Component::Start);
            }
        }
        for (auto& ref : snapshot) {
            Component* c = ref.Get();
            if (c && c->started_ && c->isActiveAndEnabled()) CallMoment(c, "Update", &Component::Update);
        }
    }

    phase_ = FramePhase::Routines;
    for (auto& slot : servicePolls)
        if (auto poll = slot.load()) poll();
    scheduler_.RunDue();

    phase_ = FramePhase::LateUpdate;
    ForEachComponent([&](Component* c) {
        if (c->started_ && c->isActiveAndEnabled()) CallMoment(c, "LateUpdate", &Component::LateUpdate);
    });

    phase_ = FramePhase::Destruction;
    // Runs before the render callbacks, so they no longer meet objects whose destruction is due. A
    // Destroy call made from rendering onwards waits for the next frame.
    RunPendingDestroys();

    phase_ = FramePhase::Render;
    // Each render callback has its own try block, so a failure in one is logged and the next still
    // runs.
    if (renderHook_) {
        try {
            renderHook_();
        } catch (const std::exception& e) {
            Log::ErrorF("render failed: {0}", e.what());
        }
    }
    if (auto render = pipelineRender.load()) {
        try {
            render(*this);
        } catch (const std::exception& e) {
            Log::ErrorF("pipeline render failed: {0}", e.what());
        }
    }
    if (auto render = audioRender.load()) {
        try {
            render(*this);
        } catch (const std::exception& e) {
            Log::ErrorF("audio render failed: {0}", e.what());
        }
    }

    phase_ = FramePhase::EndOfFrame;
    scheduler_.RunEndOfFrame();

    phase_ = FramePhase::SceneLoad;
    RunSceneLoad();

    phase_ = FramePhase::Idle;
    std::erase_if(components_, [](const Ref<Component>& r) { return !r.IsAlive(); });
    FlushGraveyard();
}

GameObject* World::CreateObject(std::string name) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    // The world owns the object from here on. It starts as a root, which SetParent counts on when
    // it takes a parentless object off the root list.
    objects_.emplace(go->GetInstanceID(), std::move(owned));
    AddRoot(go);
    go->transform_ = go->AddComponent<Transform>();
    return go;
}

void World::Register(Component* c) { components_.push_back(Ref<Component>(c)); }

void World::ComponentAttached(Component* c) {
    Register(c);
    GameObject* go = c->gameObject();
    // A component on an inactive object is only registered; ActivationChanged gives it Awake when
    // the object first becomes active.
    if (!go->activeInHierarchy()) return;
    Ref<Component> ref(c);
    // Set before the call, so an activation change made inside Awake does not run Awake a second
    // time.
    c->awoken_ = true;
    CallMoment(c, "Awake", &Component::Awake);
    // Awake may have destroyed the component, and the reference then tests false.
    if (ref) DeliverEnable(c);
}

// enabledDelivered_ pairs the two moments: OnEnable is not repeated without an OnDisable between,
// and OnDisable comes only after an OnEnable. Callers may therefore call either function freely.
void World::DeliverEnable(Component* c) {
    if (c->enabledDelivered_ || !c->IsAlive() || c->destroying_ || !c->IsEnabledSelf()) return;
    if (!c->gameObject()->activeInHierarchy()) return;
    c->enabledDelivered_ = true;
    CallMoment(c, "OnEnable", &Component::OnEnable);
}

void World::DeliverDisable(Component* c) {
    if (!c->enabledDelivered_) return;
    c->enabledDelivered_ = false;
    CallMoment(c, "OnDisable", &Component::OnDisable);
}

void World::UpdateActiveInHierarchy(GameObject* go, bool parentActive, std::vector<GameObject*>& changed) {
    // An object is active when its own flag and all its ancestors' flags are on. Switching off a
    // parent thus records a child whose own flag is still on, while a child already off is not
    // recorded.
    bool now = parentActive && go->activeSelf_;
    if (now != go->activeInHierarchy_) {
        go->activeInHierarchy_ = now;
        changed.push_back(go);
    }
    for (Transform* child : go->transform_->children_) UpdateActiveInHierarchy(child->gameObject(), now, changed);
}

void World::ActivationChanged(GameObject* go) {
    bool parentActive = true;
    if (Transform* p = go->transform_->parent_) parentActive = p->gameObject()->activeInHierarchy_;
    std::vector<GameObject*> changed;
    // All flags of the subtree are updated before any callback runs, so each callback sees a
    // consistent hierarchy.
    UpdateActiveInHierarchy(go, parentActive, changed);
    std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
    for (auto& ref : refs) {
        GameObject* obj = ref.Get();
        if (!obj || obj->destroying_) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : obj->components_) comps.emplace_back(c.get());
        for (auto& cref : comps) {
            Component* c = cref.Get();
            if (!c || c->destroying_) continue;
            // Reads the flag as it is now, not as it was when recorded, because an earlier
            // callback may have switched the object back.
            if (obj->activeInHierarchy_) {
                if (!c->awoken_) {
                    c->awoken_ = true;
                    CallMoment(c, "Awake", &Component::Awake);
                    if (!cref) continue;
                }
                DeliverEnable(c);
            } else {
                DeliverDisable(c);
                // Deactivation stops the component's routines, but CancelInvokes is not called
                // here as it is on destruction.
                scheduler_.StopOwner(c);
            }
        }
    }
}

std::string World::WhyNotDestroyable(const Object* target) {
    // Must come first: a Transform is also a Component and would pass the next test.
    if (dynamic_cast<const Transform*>(target))
        return "Destroying the Transform component is not allowed; destroy its object instead";
    if (dynamic_cast<const GameObject*>(target) || dynamic_cast<const Component*>(target)) return {};
    std::string why = target->WhyNotDestroyable();
    return why.empty() ? why : "Destroy: " + why;
}

// Takes ownership even when it refuses: the object is then freed on return, and the caller gets
// null.
Object* World::AdoptObject(std::unique_ptr<Object> object) {
    if (IsNull(object.get())) {
        Log::Error("World.Adopt: the object is null or destroyed");
        return nullptr;
    }
    if (dynamic_cast<GameObject*>(object.get()) || dynamic_cast<Component*>(object.get())) {
        Log::Error("World.Adopt: scene objects and components belong to the world already");
        return nullptr;
    }
    if (auto why = object->WhyNotDestroyable(); !why.empty()) {
        Log::ErrorF("World.Adopt: {0}", why);
        return nullptr;
    }
    Object* raw = object.get();
    adopted_.emplace(raw, std::move(object));
    return raw;
}

void World::Destroy(Object* target, float delay) {
    if (IsNull(target)) return;
    if (auto why = WhyNotDestroyable(target); !why.empty()) {
        Log::Error(why);
        return;
    }
    // The negated comparison also catches NaN, which fails every comparison. Negative, NaN and
    // infinite delays all become 0.
    if (!(delay >= 0.0f) || !std::isfinite(delay)) delay = 0.0f;
    // Holds a weak reference, so a target destroyed before its time, or queued twice, is simply
    // skipped later.
    pendingDestroy_.push_back({Ref<Object>(target), time_.time() + delay});
}

void World::DestroyImmediate(Object* target) {
    if (IsNull(target)) return;
    if (auto why = WhyNotDestroyable(target); !why.empty()) {
        Log::Error(why);
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(target))
        DestroyObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(target))
        DestroyComponentNow(c);
    else
        DestroyOtherNow(target);
}

// An adopted object moves to the graveyard; for one the world did not adopt, only the contents are
// released and its memory stays with its owner.
void World::DestroyOtherNow(Object* target) {
    target->ReleaseContents();
    target->MarkDestroyed();
    if (auto it = adopted_.find(target); it != adopted_.end()) {
        graveyard_.push_back(std::move(it->second));
        adopted_.erase(it);
    }
}

void World::DestroyComponentNow(Component* c) {
    if (!c->IsAlive() || c->destroying_) return;
    // Set first, so a callback that destroys the same component again returns at the guard above.
    c->destroying_ = true;
    DeliverDisable(c);
    scheduler_.StopOwner(c);
    scheduler_.CancelInvokes(c);
    // OnDestroy is the counterpart of Awake, so a component that never woke does not get it.
    if (c->awoken_) CallMoment(c, "OnDestroy", &Component::OnDestroy);
    c->MarkDestroyed();
    GameObject* go = c->gameObject();
    auto it = std::find_if(go->components_.begin(), go->components_.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (it != go->components_.end()) {
        // The memory must outlive this call, because the component may be destroying itself from
        // one of its own methods.
        graveyard_.push_back(std::move(*it));
        go->components_.erase(it);
    }
}

namespace {
// Lists each parent before its children, in sibling order.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->transform()->children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

void World::DestroyObjectNow(GameObject* go) {
    if (!go->IsAlive() || go->destroying_) return;
    // Callbacks may add objects under the dying subtree: repeat until nothing new turns up.
    std::unordered_set<GameObject*> done;
    std::vector<GameObject*> all;
    for (;;) {
        std::vector<GameObject*> subtree;
        CollectSubtree(go, subtree);
        std::vector<GameObject*> fresh;
        for (GameObject* o : subtree)
            if (done.insert(o).second) fresh.push_back(o);
        if (fresh.empty()) break;
        // The whole batch is marked before any callback. SetParent refuses marked objects, so a
        // callback cannot move a part out of the dying subtree.
        for (GameObject* o : fresh) o->destroying_ = true;
        // Every OnDisable of the batch runs before its first OnDestroy.
        for (GameObject* o : fresh)
            for (auto& c : o->components_) DeliverDisable(c.get());
        for (GameObject* o : fresh) {
            // Goes by index and reads the size anew each time, since OnDestroy may add a component
            // and a growing vector would invalidate iterators.
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->destroying_) continue;
                c->destroying_ = true;
                scheduler_.StopOwner(c);
                scheduler_.CancelInvokes(c);
                if (c->awoken_) CallMoment(c, "OnDestroy", &Component::OnDestroy);
            }
        }
        all.insert(all.end(), fresh.begin(), fresh.end());
    }
    // Only the top object is unlinked from the living hierarchy; the links inside the dead subtree
    // stay until it is freed.
    if (Transform* p = go->transform_->parent_)
        p->RemoveChild(go->transform_);
    else
        RemoveRoot(go);
    go->transform_->parent_ = nullptr;
    // Marking waits until all callbacks are done, so OnDestroy still finds the rest of the subtree
    // alive.
    for (GameObject* o : all) {
        for (auto& c : o->components_) c->MarkDestroyed();
        o->MarkDestroyed();
    }
    for (GameObject* o : all) {
        auto it = objects_.find(o->GetInstanceID());
        if (it != objects_.end()) {
            graveyard_.push_back(std::move(it->second));
            objects_.erase(it);
        }
    }
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (IsNull(go)) return;
    if (go->transform_->parent_) {
        Log::WarningF("DontDestroyOnLoad only works for root objects: '{0}'", go->name());
        return;
    }
    go->keep_ = true;
}

void World::AddRoot(GameObject* go, int index) {
    // An index outside the list, such as the default -1, appends; one equal to the size does the
    // same through insert.
    if (index < 0 || index > static_cast<int>(roots_.size()))
        roots_.push_back(go);
    else
        roots_.insert(roots_.begin() + index, go);
}

void World::RemoveRoot(GameObject* go) { std::erase(roots_, go); }

void World::RunPendingDestroys() {
    if (pendingDestroy_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    // The queue is split before anything is destroyed, because OnDestroy may call Destroy and
    // append to pendingDestroy_; such requests wait for the next frame. A delay of 0 gives due ==
    // time, which passes the <= test in the same frame.
    for (auto& p : pendingDestroy_) (p.due <= time_.time() ? due : later).push_back(std::move(p));
    pendingDestroy_ = std::move(later);
    for (auto& p : due)
        if (Object* o = p.target.Get()) DestroyImmediate(o);
}

// Only one load can be pending, so a second call in the same frame replaces the first.
void World::LoadScene(std::string name, std::function<void()> build) {
    pendingScene_ = std::make_unique<PendingScene>(PendingScene{std::move(name), std::move(build)});
}

void World::RunSceneLoad() {
    if (!pendingScene_) return;
    // Taken out of the member first, so a LoadScene call made while this load runs is queued for
    // the next frame and not lost.
    auto scene = std::move(pendingScene_);
    auto roots = roots_;
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (GameObject* go = r.Get(); go && !go->keep_) DestroyObjectNow(go);
    // Set before build runs, so code in it already sees the new scene's name. If build throws, the
    // old scene is gone and the objects created so far remain.
    activeScene_ = scene->name;
    if (scene->build) {
        try {
            scene->build();
        } catch (const std::exception& e) {
            Log::ErrorF("loading scene '{0}' failed: {1}", scene->name, e.what());
        }
    }
}

void World::FlushGraveyard() {
    // Destructors may not reach the world, so move the list out first.
    while (!graveyard_.empty()) {
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        dead.clear();
    }
}

void World::SendApplicationPause(bool paused) {
    ForEachComponent([&](Component* c) {
        // Tests awoken_ and not started_, so a component that is awake but still waiting for Start
        // gets the message too.
        if (c->awoken_ && c->isActiveAndEnabled())
            Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    });
}

void World::SendApplicationFocus(bool focused) {
    ForEachComponent([&](Component* c) {
        if (c->awoken_ && c->isActiveAndEnabled())
            Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    });
}

// These forms go through Current, so they throw when no world exists, even for a null target.
void Destroy(Object* target, float delay) { World::Current().Destroy(target, delay); }
void DestroyImmediate(Object* target) { World::Current().DestroyImmediate(target); }
void DontDestroyOnLoad(GameObject* go) { World::Current().DontDestroyOnLoad(go); }

}  // namespace kelm::engine
