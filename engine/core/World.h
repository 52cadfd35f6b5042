#pragma once
// The world: every live object, the frame loop and its phases, destruction and scene loads.
//
// One world is current at a time (the one most recently created and not yet destroyed);
// static helpers such as GameObject::Find and Time::Current use it.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class Component;
class GameObject;
class Transform;

enum class FramePhase {
    Idle,
    Input,
    FixedUpdate,
    Update,
    Routines,
    LateUpdate,
    Destruction,
    Render,
    EndOfFrame,
    SceneLoad,
};

class World {
public:
    // Uses the given clock, which must outlive the world; without one the world owns a steady clock.
    explicit World(Clock* clock = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // Runs one frame, its time read from the clock.
    void Frame();
    // With a manual clock: advances it by dt, then runs one frame.
    void Step(double dt);
    // Steps `count` frames of dt each.
    void StepFrames(int count, double dt);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Clock& clock() { return *clock_; }
    Scheduler& scheduler() { return scheduler_; }
    FramePhase phase() const { return phase_; }
    bool PastEndOfFrame() const { return phase_ == FramePhase::SceneLoad || phase_ == FramePhase::Idle; }

    // Adds a poll called by every world once per frame just before routines resume, so a
    // routine waiting on an outside service (web requests) wakes in the frame that service
    // finished. Polls run in the order they were added; adding one twice keeps one.
    static void AddServicePoll(void (*poll)());
    // Called by every world in its render phase, after the render hook: the audio mixer
    // renders the frame's sound there.
    static void SetAudioRender(void (*render)(World& world));
    // Called by every world in its render phase, after the render hook and before audio: the
    // render pipeline draws each camera there.
    static void SetPipelineRender(void (*render)(World& world));

    // Called by the rendering phase (the render model hooks in here).
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    GameObject* CreateObject(std::string name);
    // Destroys at the end of this frame, or after `delay` seconds of scaled time.
    // Scene objects, components and assets made at run time (textures, materials, render
    // textures) are destroyed; an asset frees its contents, and an adopted one its memory.
    // Anything else (a Transform, an asset of a bundle) is refused with an error.
    void Destroy(Object* target, float delay = 0.0f);
    // Destroys now: the whole subtree, OnDisable and OnDestroy run before it returns.
    void DestroyImmediate(Object* target);
    // Takes an object made at run time that is neither a scene object nor a component (a
    // texture, a material, a render texture), to free when it is destroyed or the world
    // ends; returns it. Null, with an error, for null or a kind the world cannot destroy.
    template <typename T>
    T* Adopt(std::unique_ptr<T> object) {
        return static_cast<T*>(AdoptObject(std::unique_ptr<Object>(std::move(object))));
    }

    // Marks a root object to survive scene loads.
    void DontDestroyOnLoad(GameObject* go);

    // Replaces the active scene at the end of the frame: every root not kept across loads is
    // destroyed, then `build` creates the new scene's objects.
    void LoadScene(std::string name, std::function<void()> build);
    const std::string& activeSceneName() const { return activeScene_; }
    bool SceneLoadPending() const { return pendingScene_ != nullptr; }

    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }

    // Sends the application moments to every active component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class Behaviour;

    struct PendingDestroy {
        Ref<Object> target;
        double due;
    };
    struct PendingScene {
        std::string name;
        std::function<void()> build;
    };

    template <typename Fn>
    void ForEachComponent(Fn&& fn);
    Object* AdoptObject(std::unique_ptr<Object> object);
    // Empty when the world can destroy target, else why not (logged by the caller).
    static std::string WhyNotDestroyable(const Object* target);
    // Neither a scene object nor a component: an asset made at run time.
    void DestroyOtherNow(Object* target);
    void CallMoment(Component* c, const char* moment, void (Component::*m)());
    void Register(Component* c);
    void ComponentAttached(Component* c);
    void ActivationChanged(GameObject* go);
    void UpdateActiveInHierarchy(GameObject* go, bool parentActive, std::vector<GameObject*>& changed);
    void DeliverEnable(Component* c);
    void DeliverDisable(Component* c);
    void DestroyComponentNow(Component* c);
    void DestroyObjectNow(GameObject* go);
    void RemoveRoot(GameObject* go);
    void AddRoot(GameObject* go, int index = -1);
    void RunPendingDestroys();
    void RunSceneLoad();
    void FlushGraveyard();

    std::unique_ptr<Clock> ownedClock_;
    Clock* clock_;
    Time time_;
    Scheduler scheduler_;
    FramePhase phase_ = FramePhase::Idle;
    World* previous_ = nullptr;

    std::unordered_map<InstanceId, std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Ref<Component>> components_;  // creation order
    std::vector<PendingDestroy> pendingDestroy_;
    std::unique_ptr<PendingScene> pendingScene_;
    std::string activeScene_ = "Main";
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::unordered_map<const Object*, std::unique_ptr<Object>> adopted_;
    std::function<void()> renderHook_;
    bool tearingDown_ = false;
};

// Convenience forms on the current world.
void Destroy(Object* target, float delay = 0.0f);
void DestroyImmediate(Object* target);
void DontDestroyOnLoad(GameObject* go);

}  // namespace kelm::engine
