// Skeletal-animation events and completions on their way to Lua: the listener on a unit's
// root, the animation below it, and the manager's two callbacks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/assets/SkeletonAnimation.h"
#include "engine/assets/SkeletonData.h"
#include "engine/core/World.h"
#include "lua/LuaModule.h"
#include "support/LogCapture.h"
#include "support/LuaContentTest.h"
#include "support/TempDir.h"
#include "world/SkeletonAnimListener.h"
#include "world/SkeletonAnimManager.h"

using namespace kelm;
using engine::GameObject;
using engine::LogLevel;
using engine::SkeletonAnimation;
using test::LogCapture;
using world::SkeletonAnimListener;
using world::SkeletonAnimManager;

namespace {

class SkeletonAnimListenerTest : public test::LuaContentTest {
protected:
    // StartLua can fail with a fatal assertion, which ends only that function, so HasFatalFailure
    // is asked before anything here runs Lua code.
    void SetUp() override {
        test::TempDir project;
        project.Write("BundleResources/Units/Init.txt", "return 1");
        StartLua(project);
        if (HasFatalFailure()) return;
        // One clip of 1 s with its event halfway, at 0.5 s. Attack plays it in two frames of 0.5
        // s, so the event falls in the first and the completion in the second.
        data = std::make_unique<engine::SkeletonData>("hero", nlohmann::json::parse(R"({"animations": {
                "attack": {"duration": 1, "events": [{"name": "hit", "time": 0.5}]}}})"),
                                                      std::vector<engine::SkeletonData::Atlas>{}, 1.0f);
        // The Lua side records each call as text in `seen`. math.type is written out because it
        // tells integer from float: an id that arrived as a float would read "event float".
        Run(R"(
            seen = {}
            function onEvent(id, name) seen[#seen + 1] = "event " .. math.type(id) .. " " .. id .. " " .. name end
            function onComplete(id, name) seen[#seen + 1] = "complete " .. id .. " " .. name end
        )");
    }
    // A unit: the listener on its root, the animation one level down.
    GameObject* MakeUnit() {
        GameObject* root = Make("unit");
        GameObject* body = Make("body", root);
        // The animation is initialised before the listener is added. The listener subscribes as it
        // is added: handlerCount is already 2 after MakeUnit, with no frame run in between. The
        // fixture keeps ownership of the skeleton data.
        skeleton = body->AddComponent<SkeletonAnimation>();
        skeleton->skeletonDataAsset = data.get();
        skeleton->Initialize(true);
        listener = root->AddComponent<SkeletonAnimListener>();
        return root;
    }
    // The callbacks are set through SkeletonAnimManager.Instance, not on `m`, so this works
    // because the newest manager becomes the instance as soon as it is added.
    SkeletonAnimManager* MakeManager(bool withCallbacks) {
        auto* m = Make("skeletons")->AddComponent<SkeletonAnimManager>();
        if (withCallbacks)
            Run(R"(
                local m = SkeletonAnimManager.Instance
                m.onDelegateSkeletonEvents = onEvent
                m.onDelegateSkeletonCompleteEvents = onComplete
            )");
        return m;
    }
    void Attack() {
        // Track 0 without looping, so one call gives one event and one completion.
        skeleton->AnimationState().SetAnimation(0, "attack", false);
        Frames(2, 0.5);
    }
    // Reads the record and empties it, so a check sees what arrived since the previous one. With
    // nothing recorded, concat gives an empty string.
    std::string Seen() { return Run("local s = table.concat(seen, '; ') seen = {} return s").front().AsString(); }

    // Owned here; the skeletons made by MakeUnit get the plain pointer.
    std::unique_ptr<engine::SkeletonData> data;
    // The skeleton and listener of the last MakeUnit call; a second call replaces both while the
    // earlier unit stays in the world.
    SkeletonAnimation* skeleton = nullptr;
    SkeletonAnimListener* listener = nullptr;
};

TEST_F(SkeletonAnimListenerTest, EventsAndCompletionsReachLuaWithTheRootObjectsId) {
    MakeManager(true);
    GameObject* unit = MakeUnit();
    // The id that Lua receives is the root's, although the animation sits on the child "body".
    EXPECT_EQ(listener->uuid(), unit->GetInstanceID());
    EXPECT_EQ(listener->skeletonAnimation(), skeleton);
    const std::string id = std::to_string(unit->GetInstanceID());
    Attack();
    EXPECT_EQ(Seen(), "event integer " + id + " hit; complete " + id + " attack");
    // Reading the field back gives the same Lua function that was assigned; Lua compares functions
    // by identity, so a new wrapper would not be equal.
    EXPECT_EQ(Run("return SkeletonAnimManager.Instance.onDelegateSkeletonEvents == onEvent")[0].AsBool(), true);
}

TEST_F(SkeletonAnimListenerTest, WithoutAManagerOrACallbackEventsAreDroppedSilently) {
    MakeUnit();
    // Opened before the first attack, so the zero counts below cover both the run without a
    // manager and the run with one callback.
    LogCapture cap;
    Attack();
    SkeletonAnimManager* manager = MakeManager(false);
    Run("SkeletonAnimManager.Instance.onDelegateSkeletonCompleteEvents = onComplete");
    Attack();
    // Just one completion: the first attack was dropped rather than kept for the manager made
    // later, and the second attack's event had no callback to go to.
    EXPECT_EQ(Seen(), "complete " + std::to_string(listener->uuid()) + " attack");
    EXPECT_EQ(cap.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    EXPECT_FALSE(manager->onDelegateSkeletonEvents);
}

TEST_F(SkeletonAnimListenerTest, ADestroyedListenerUnsubscribesAndADestroyedManagerStopsRouting) {
    SkeletonAnimManager* first = MakeManager(true);
    MakeUnit();
    // Two handlers belong to the one listener, and destroying it has to take both away. The
    // skeleton itself lives on and can still play.
    EXPECT_EQ(skeleton->AnimationState().handlerCount(), 2u);
    engine::DestroyImmediate(listener);
    EXPECT_EQ(skeleton->AnimationState().handlerCount(), 0u);
    Attack();
    EXPECT_EQ(Seen(), "");

    // A newer manager takes over; the older one going does not take the newer one along.
    MakeUnit();
    // Both managers exist at this point. The second has taken over the instance, so the first may
    // clear it on destruction only if it still holds it.
    SkeletonAnimManager* second = MakeManager(true);
    engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(SkeletonAnimManager::Instance(), second);
    Attack();
    EXPECT_NE(Seen(), "");
    engine::DestroyImmediate(second->gameObject());
    EXPECT_EQ(SkeletonAnimManager::Instance(), nullptr);
    // Lua has to see a real nil here, not a wrapper around the destroyed manager.
    EXPECT_TRUE(Run("return SkeletonAnimManager.Instance == nil")[0].AsBool());
    // The listener is still subscribed, so its calls now find no manager and are dropped.
    Attack();
    EXPECT_EQ(Seen(), "");
}

TEST_F(SkeletonAnimListenerTest, AnErrorInTheCallbackReachesTheFrameAndADisposedEnvironmentCallsNothing) {
    SkeletonAnimManager* manager = MakeManager(true);
    MakeUnit();
    // Replaces the event callback alone; the completion callback is still onComplete, which the
    // check after the block relies on.
    Run("SkeletonAnimManager.Instance.onDelegateSkeletonEvents = function() error('bad hit') end");
    {
        LogCapture cap;
        Attack();
        EXPECT_EQ(cap.Count(LogLevel::Error, "bad hit"), 1u);
    }
    // The error ended that frame's update; the run went on and completed on the next.
    EXPECT_EQ(Seen(), "complete " + std::to_string(listener->uuid()) + " attack");

    // From here on Seen can't be used, since it runs Lua itself. The manager still holds its
    // callbacks, which therefore test as set although the environment behind them is gone.
    lua::LuaModule::Instance().DisposeEnv();
    LogCapture cap;
    ASSERT_TRUE(manager->onDelegateSkeletonCompleteEvents);
    Attack();  // the kept callbacks now do nothing, with a warning each
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    EXPECT_GE(cap.Count(LogLevel::Warning), 1u);
}

}  // namespace
