/*
 * Drives the light-map manager through switches, blends, saves and releases, using records built
 * in memory and a loader that notes what it loads and unloads. An enabled component becomes a
 * listener of the manager; LoadLightMaps asks the loader for the record of a path, and the
 * listeners then take the entries stored under their instance ids. With time 0 they switch at
 * once, while a positive time lets a root blend its light maps and probes as frames are stepped.
 * The manager, the scene's light-map settings and the count of active roots are shared state, so a
 * test that runs several cases has to tidy up between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"
#include "render/LightMapLight.h"
#include "render/LightMapRender.h"
#include "render/LightMapRoot.h"
#include "render/LightMapTerrain.h"
#include "render/Texture2DExtend.h"
#include "render/support/LightMapFixture.h"
#include "support/LogCapture.h"

namespace kelm::render {
namespace {

using engine::Color;
using engine::LightmapSettings;
using engine::LogLevel;
using engine::Texture2D;
using engine::Vector4;

// Two records P and Q for one root (id 1) and one renderer (id 2): P's light map and
// scale-offset blend toward Q's.
class LightMapMgrTest : public test::LightMapTest {
public:
    LightMapMgrTest() {
        InitMgr();
        pColor = MakeTexture("p_color", 8, 8, 0.1f);
        qColor = MakeTexture("q_color", 8, 8, 0.6f);
        rColor = MakeTexture("r_color", 8, 8, 0.3f);
        // The three offsets differ, so the value found on a renderer tells which record it came
        // from. R is there for requests that go beyond the pair.
        for (auto [path, color, st] :
             {std::tuple{"P", pColor, Vector4(1, 1, 0, 0)}, std::tuple{"Q", qColor, Vector4(0.5f, 0.5f, 0.5f, 0.5f)},
              std::tuple{"R", rColor, Vector4(0.25f, 0.25f, 0, 0)}}) {
            LightMapRecord* r = MakeRecord(path);
            r->AddLightMapConfig(1, Config({color}));
            r->AddLightMapSample(2, std::make_shared<LightMapSample>(0, st));
        }
    }

    // The object stays inactive while it is put together, because the component registers and
    // takes its value when it is enabled. By then the id must be set, and the renderer, terrain or
    // light added by the before callback must be present. Fields that a caller sets on the result
    // come after this first enabling.
    template <typename C>
    C* Place(const std::string& name, int id, const std::function<void(engine::GameObject&)>& before = {}) {
        engine::GameObject* go = Make(name);
        go->SetActive(false);
        if (before) before(*go);
        C* c = go->template AddComponent<C>();
        c->instanceId = id;
        go->SetActive(true);
        return c;
    }
    LightMapRoot* PlaceRoot(int id = 1) { return Place<LightMapRoot>("root", id); }
    LightMapRender* PlaceRender(int id = 2) {
        return Place<LightMapRender>("building", id,
                                     [](engine::GameObject& go) { go.AddComponent<engine::MeshRenderer>(); });
    }
    // Null means either that the scene has no light maps or that its first slot holds no texture.
    static Texture2D* SceneColor() {
        auto maps = LightmapSettings::lightmaps();
        return maps.empty() ? nullptr : maps[0].lightmapColor();
    }
    // Every texel of the scene's light map within `tolerance` of lerp(P, Q, w).
    void ExpectSceneBlend(float w, float tolerance) {
        Texture2D* shown = SceneColor();
        ASSERT_NE(shown, nullptr);
        // During a blend the scene shows a clone named after the target, so the name tells it
        // apart from both source textures.
        EXPECT_EQ(shown->name(), "q_color_inst");
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Weight 0 gives P and weight 1 gives Q; 0.4 lies four tenths of the way from P to
                // Q in each channel.
                const Color want = Color::LerpUnclamped(pColor->GetPixel(x, y), qColor->GetPixel(x, y), w);
                const Color got = shown->GetPixel(x, y);
                // ASSERT stops at the first wrong channel, where EXPECT could report up to 256 of
                // them, 64 texels with 4 channels each.
                ASSERT_NEAR(got.r, want.r, tolerance);
                ASSERT_NEAR(got.g, want.g, tolerance);
                ASSERT_NEAR(got.b, want.b, tolerance);
                ASSERT_NEAR(got.a, want.a, tolerance);
            }
    }
    // Shows P, then asks for Q over 0.5 s.
    void StartBlend(LightMapRoot*& root, LightMapRender*& render) {
        // Both components are placed first so that they are listeners when P is shown, and P is
        // shown at once to give the blend its starting values. The pointers go back through
        // references because ASSERT can only be used in functions that return void.
        root = PlaceRoot();
        render = PlaceRender();
        Mgr()->LoadLightMaps("P", 0.0f);
        ASSERT_EQ(SceneColor(), pColor);
        Mgr()->LoadLightMaps("Q", 0.5f);
        ASSERT_TRUE(Mgr()->IsBlending());
    }

    Texture2D* pColor = nullptr;
    Texture2D* qColor = nullptr;
    Texture2D* rColor = nullptr;
};

TEST_F(LightMapMgrTest, ABlendStepsOnEverySecondFrameAndEndsAtTheFirstWeightOfOne) {
    LightMapRoot* root = nullptr;
    LightMapRender* render = nullptr;
    StartBlend(root, render);
    EXPECT_EQ(Mgr()->recordPath(), "P");
    EXPECT_EQ(Mgr()->blendRecordPath(), "Q");
    EXPECT_EQ(root->BlendTime(), 0.5f);
    EXPECT_EQ(render->BlendTime(), 0.0f);  // samples never blend: it switched at once
    EXPECT_EQ(render->targetComp->lightmapScaleOffset(), Vector4(0.5f, 0.5f, 0.5f, 0.5f));

    // Four bits hold the steps 0 to 15, so rounding to the nearest one is off by at most half a
    // step: 0.5 / 15, or about 0.033.
    const float tolerance4 = 0.5f / 15 + 1e-4f;  // the clone is RGBA4444
    // The first frame adds its 0.1 s without a step. The second steps with 0.2 s gathered, and 0.2
    // / 0.5 gives the weight 0.4.
    Step(0.1);
    EXPECT_EQ(root->blendWeight, 0.0f);
    EXPECT_EQ(SceneColor(), pColor);
    Step(0.1);
    EXPECT_NEAR(root->blendWeight, 0.4f, 1e-5f);
    ExpectSceneBlend(root->blendWeight, tolerance4);
    Step(0.1);
    Step(0.1);
    EXPECT_NEAR(root->blendWeight, 0.8f, 1e-5f);
    ExpectSceneBlend(root->blendWeight, tolerance4);
    // The fifth frame is again one without a step, so the weight is still 0.8 and the blend goes
    // on.
    Step(0.1);
    EXPECT_TRUE(Mgr()->IsBlending());
    // The one clone belongs to the root; the renderer only holds an index and an offset.
    EXPECT_EQ(Texture2DExtend::LiveCloneCount(), 1);
    Step(0.1);  // weight 1.2: every listener switches to Q
    EXPECT_FALSE(Mgr()->IsBlending());
    EXPECT_EQ(Mgr()->recordPath(), "Q");
    EXPECT_EQ(SceneColor(), qColor);
    EXPECT_EQ(root->BlendTime(), 0.0f);
    EXPECT_EQ(root->blendParam, nullptr);
    EXPECT_EQ(Texture2DExtend::LiveCloneCount(), 0);
    // The record that was blended from is unloaded at the end, while Q stays loaded because it is
    // now shown.
    EXPECT_EQ(loader->unloads, (std::vector<std::string>{"P"}));
}

TEST_F(LightMapMgrTest, BlendedTexelsStayWithin8BitsWhenTheDeviceCopiesNo4444) {
    // With no usage left for either 4444 format, the clone falls back to RGBA32. The device values
    // are changed before the blend starts so that they already hold when the clone's format is
    // chosen.
    for (auto f : {engine::GraphicsFormat::R4G4B4A4_UNormPack16, engine::GraphicsFormat::A4R4G4B4_UNormPack16})
        engine::SystemInfo::Values().graphics.SetUsages(f, 0);
    LightMapRoot* root = nullptr;
    LightMapRender* render = nullptr;
    StartBlend(root, render);
    Frames(2, 0.1);
    EXPECT_EQ(SceneColor()->format(), engine::TextureFormat::RGBA32);
    // Eight bits per channel allow a much tighter bound: one full step of 1 / 255, about 0.004.
    ExpectSceneBlend(root->blendWeight, 1.0f / 255 + 1e-4f);
}

TEST_F(LightMapMgrTest, RequestsDuringABlendShortenEndRevertOrInterruptIt) {
    // Each case sends one request when 0.2 s of the blend to Q have passed, then runs framesAfter
    // more frames. Two more frames make 0.4 s: with a time of 0.5 that is weight 0.8 and the blend
    // still runs, but with 0.3 it is past the end. This is what separates the first two cases.
    const struct {
        const char* what;
        std::function<void(LightMapMgr&)> request;
        int framesAfter;
        const char* shownPath;
        // An empty string means that no blend is running after the request.
        const char* blendingTo;
        // Null in the cases where a blend is still running; the texture check is then skipped.
        Texture2D* LightMapMgrTest::*sceneColor;
        std::vector<std::string> unloads;
    } cases[] = {
        {"a longer time for Q keeps 0.5", [](LightMapMgr& m) { m.LoadLightMaps("Q", 2.0f); }, 2, "P", "Q", nullptr, {}},
        {"a shorter time for Q ends sooner",
         [](LightMapMgr& m) { m.LoadLightMaps("Q", 0.3f); },
         2,
         "Q",
         "",
         &LightMapMgrTest::qColor,
         {"P"}},
        {"time 0 for Q ends it now",
         [](LightMapMgr& m) { m.LoadLightMaps("Q", 0.0f); },
         0,
         "Q",
         "",
         &LightMapMgrTest::qColor,
         {"P"}},
        {"P again reverts",
         [](LightMapMgr& m) { m.LoadLightMaps("P", 0.5f); },
         0,
         "P",
         "",
         &LightMapMgrTest::pColor,
         {"Q"}},
        {"R interrupts: Q is shown, then blended from",
         [](LightMapMgr& m) { m.LoadLightMaps("R", 0.5f); },
         0,
         "Q",
         "R",
         nullptr,
         {"P"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LightMapRoot* root = nullptr;
        LightMapRender* render = nullptr;
        StartBlend(root, render);
        // Release, which ends each case, unloads records as well, so the list is emptied to hold
        // only what this case's request causes.
        loader->unloads.clear();
        Frames(2, 0.1);  // a first step at 0.4
        c.request(*Mgr());
        Frames(c.framesAfter, 0.1);
        EXPECT_EQ(Mgr()->recordPath(), c.shownPath);
        EXPECT_EQ(Mgr()->blendRecordPath(), c.blendingTo);
        if (c.sceneColor) {
            EXPECT_EQ(SceneColor(), this->*c.sceneColor);
        }
        if (!std::string(c.blendingTo).empty()) {
            // Both running blends have 0.5, but for different reasons: the first case did not take
            // the longer time, and the last one got 0.5 from its own request for R.
            EXPECT_EQ(root->BlendTime(), 0.5f);
        }
        EXPECT_EQ(loader->unloads, c.unloads);
        // Tidy up for the next case: a new manager and scene.
        Mgr()->Release();
        engine::DestroyImmediate(root->gameObject());
        engine::DestroyImmediate(render->gameObject());
        // A manager that comes up after CleanInstance has no loader until InitMgr gives it one, so
        // the two calls belong together and in this order.
        render::LightMapMgr::CleanInstance();
        InitMgr();
        ResetScene();
    }
}

TEST_F(LightMapMgrTest, ComponentsMadeDuringABlendSwitchToTheTargetAtOnce) {
    LightMapRoot* root = nullptr;
    LightMapRender* render = nullptr;
    StartBlend(root, render);
    // Started after StartBlend, so the message looked for below comes from the late component and
    // not from the first renderer.
    test::LogCapture log;
    // The manager still reports P as its shown record at this point, yet a newcomer takes its
    // entry from the target Q. Otherwise it would show P's offset until the blend ends.
    LightMapRender* late = PlaceRender(2);
    EXPECT_EQ(late->BlendTime(), 0.0f);
    EXPECT_EQ(late->targetComp->lightmapScaleOffset(), Vector4(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(log.Contains("LOAD LIGHT MAP ST AT 0 With (0.50, 0.50, 0.50, 0.50)"));
}

TEST_F(LightMapMgrTest, RootsBackUpTheSceneOnceAndRestoreItWhenTheLastGoes) {
    Texture2D* own = MakeTexture("scene_own", 4, 4, 0.9f);
    engine::LightmapData entry;
    entry.set_lightmapColor(own);
    LightmapSettings::set_lightmaps({entry});
    LightmapSettings::set_lightmapsMode(engine::LightmapsMode::CombinedDirectional);

    // Place has already enabled the root by the time it returns, so the path set next has no
    // effect until the root is turned off and on again.
    LightMapRoot* first = Place<LightMapRoot>("first", 1);
    first->lightmapRecordPath = "P";
    first->set_enabled(false);
    first->set_enabled(true);  // enables again: requests P
    // This root is enabled while P's map is in the scene. A second backup here would save P in
    // place of the scene's own texture, and the restore at the end would bring back the wrong one.
    LightMapRoot* second = PlaceRoot(1);
    EXPECT_EQ(LightMapRoot::activeNumber, 2);
    EXPECT_EQ(SceneColor(), pColor);
    EXPECT_EQ(LightmapSettings::lightmapsMode(), engine::LightmapsMode::NonDirectional);

    first->set_enabled(false);
    EXPECT_EQ(LightMapRoot::activeNumber, 1);
    EXPECT_EQ(SceneColor(), pColor);      // not the last: the scene stays as it is
    EXPECT_EQ(Mgr()->record(), nullptr);  // but the manager is released
    EXPECT_EQ(Mgr()->listenerCount(), 0);
    second->set_enabled(false);
    EXPECT_EQ(LightMapRoot::activeNumber, 0);
    EXPECT_EQ(SceneColor(), own);
    EXPECT_EQ(LightmapSettings::lightmapsMode(), engine::LightmapsMode::CombinedDirectional);
    second->Revert();  // an unbalanced revert changes nothing and stays at 0
    EXPECT_EQ(LightMapRoot::activeNumber, 0);
    EXPECT_EQ(SceneColor(), own);

    // Enabled again after the release, components register again.
    second->set_enabled(true);
    // Only the root that is enabled comes back to the list; first is still disabled.
    EXPECT_TRUE(Mgr()->HasListener(second));
    EXPECT_FALSE(Mgr()->HasListener(first));
}

TEST_F(LightMapMgrTest, ARootWithoutAPathRequestsNothingAndTheShownPathIsNotLoadedAgain) {
    LightMapRoot* root = PlaceRoot();
    EXPECT_TRUE(loader->loads.empty());
    // The record is fetched once. The two later requests name the path already shown, so they load
    // nothing, even the one that asks for a blend.
    Mgr()->LoadLightMaps("P", 0.0f);
    Mgr()->LoadLightMaps("P", 0.0f);
    Mgr()->LoadLightMaps("P", 1.0f);
    EXPECT_EQ(loader->loads, (std::vector<std::string>{"P"}));
    root->set_enabled(false);
    root->set_enabled(true);  // re-applies its current value, asks for no record
    EXPECT_EQ(SceneColor(), pColor);
    EXPECT_EQ(loader->loads.size(), 1u);
}

TEST_F(LightMapMgrTest, SwitchesServeEveryListenerAndAMissingEntryKeepsThatOneAsItIs) {
    LightMapRoot* root = PlaceRoot();
    LightMapRender* render = PlaceRender();
    LightMapLight* light =
        Place<LightMapLight>("sun", 3, [](engine::GameObject& go) { go.AddComponent<engine::Light>(); });
    // The terrain shares id 2 with the renderer, so both take the same sample from a record.
    LightMapTerrain* terrain =
        Place<LightMapTerrain>("ground", 2, [](engine::GameObject& go) { go.AddComponent<engine::Terrain>(); });
    LightMapRecord* s = MakeRecord("S");
    auto baking = std::make_shared<LightMapBaking>();
    baking->isBaked = true;
    baking->lightmapBakeType = engine::LightmapBakeType::Baked;
    // S gets entries for ids 3 and 2 but no config for id 1. The root therefore ends up without a
    // value, while the other three listeners must still be served.
    s->AddLightMapBaking(3, baking);
    s->AddLightMapSample(2, std::make_shared<LightMapSample>(4, Vector4(2, 2, 0, 0)));
    test::LogCapture log;
    Mgr()->LoadLightMaps("S", 0.0f);
    // The expected text contains full-width colons, which an ASCII colon would not match.
    EXPECT_EQ(log.Count(LogLevel::Error, "LightMapRecord：configs.TryGetValue failed with instance id：1"), 1u);
    EXPECT_EQ(root->currentParam, nullptr);
    EXPECT_TRUE(LightmapSettings::lightmaps().empty());
    EXPECT_EQ(render->targetComp->lightmapIndex(), 4);
    EXPECT_EQ(terrain->targetComp->lightmapScaleOffset(), Vector4(2, 2, 0, 0));
    EXPECT_EQ(terrain->targetComp->lightmapScaleOffset(), Vector4(2, 2, 0, 0));
    EXPECT_TRUE(light->targetComp->bakingOutput().isBaked);
    EXPECT_EQ(light->targetComp->bakingOutput().lightmapBakeType, engine::LightmapBakeType::Baked);

    Mgr()->LoadLightMaps("P", 0.0f);  // two records, one after the other
    EXPECT_EQ(SceneColor(), pColor);
    EXPECT_EQ(render->targetComp->lightmapScaleOffset(), Vector4(1, 1, 0, 0));
    EXPECT_EQ(loader->unloads, (std::vector<std::string>{"S"}));
}

TEST_F(LightMapMgrTest, BlendRequestsTheDeviceOrTheRecordsCannotServeBecomeSwitches) {
    const struct {
        const char* what;
        std::function<void(LightMapMgrTest&)> setup;
        const char* log;
    } cases[] = {
        {"no copy from render textures to textures",
         [](LightMapMgrTest&) {
             // The bits cover plain copies and copies from textures into render textures. The
             // opposite direction, which a blend needs to get its result back into a texture, is
             // left out.
             engine::SystemInfo::Values().graphics.copyTextureSupport =
                 static_cast<unsigned>(engine::CopyTextureSupport::Basic) |
                 static_cast<unsigned>(engine::CopyTextureSupport::TextureToRT);
         },
         "cannot copy render textures into textures"},
        {"no blend material anywhere", [](LightMapMgrTest& t) { t.loader->records["Q"]->SetBaseInfo(nullptr, "Q"); },
         "no blend material"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup(*this);
        LightMapRoot* root = PlaceRoot();
        Mgr()->LoadLightMaps("P", 0.0f);
        test::LogCapture log;
        Mgr()->LoadLightMaps("Q", 0.5f);
        // The end state is the same in both cases, so the log text is what tells which cause
        // turned the blend into a switch.
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_FALSE(Mgr()->IsBlending());
        EXPECT_EQ(Mgr()->recordPath(), "Q");
        EXPECT_EQ(SceneColor(), qColor);
        EXPECT_EQ(Mgr()->BlendMat(), nullptr);
        engine::DestroyImmediate(root->gameObject());
        render::LightMapMgr::CleanInstance();
        InitMgr();
        ResetScene();
    }
    // With the record's material the manager blends with its own copy of it.
    PlaceRoot();
    Mgr()->LoadLightMaps("P", 0.0f);
    // The target is R because the second case took the material away from Q's record, and the
    // records are kept between cases.
    Mgr()->LoadLightMaps("R", 0.5f);
    ASSERT_NE(Mgr()->BlendMat(), nullptr);
    EXPECT_NE(Mgr()->BlendMat(), blendMat.get());
    EXPECT_EQ(Mgr()->BlendMat()->shaderName(), blendMat->shaderName());
}

TEST_F(LightMapMgrTest, WithoutBlendableListenersTheManagerStaysBlending) {
    LightMapRoot* root = PlaceRoot();
    Mgr()->LoadLightMaps("P", 0.0f);
    auto other = Config({qColor});
    // P's config is non-directional. The root cannot blend between two different modes, so it
    // switches at once and no listener is left with a blend to finish.
    other->lightmapsMode = engine::LightmapsMode::CombinedDirectional;
    MakeRecord("D")->AddLightMapConfig(1, other);
    Mgr()->LoadLightMaps("D", 0.5f);
    EXPECT_EQ(root->BlendTime(), 0.0f);
    EXPECT_EQ(SceneColor(), qColor);
    // Ten frames make 1 s, twice the time asked for, so the blending state does not simply run
    // out.
    Frames(10, 0.1);
    EXPECT_TRUE(Mgr()->IsBlending());  // until the next request or Blended
    Mgr()->Blended();
    EXPECT_EQ(Mgr()->recordPath(), "D");
}

TEST_F(LightMapMgrTest, LoadersThatGiveNothingOrAreMissingLeaveTheStateAlone) {
    PlaceRoot();
    Mgr()->LoadLightMaps("P", 0.0f);
    test::LogCapture log;
    Mgr()->LoadLightMaps("Missing", 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no record for Missing; the request is dropped"), 1u);
    EXPECT_EQ(Mgr()->recordPath(), "P");

    loader->deferred = true;  // a loader that answers on a later frame
    Mgr()->LoadLightMaps("Q", 0.0f);
    EXPECT_EQ(Mgr()->recordPath(), "P");
    loader->Deliver();
    EXPECT_EQ(Mgr()->recordPath(), "Q");
    // Q is the shown record now, so asking for P is a real request and not one for the path
    // already in place. It is still waiting for its answer when the manager is removed.
    Mgr()->LoadLightMaps("P", 0.0f);
    render::LightMapMgr::CleanInstance();  // the manager that asked is gone by the answer
    loader->Deliver();
    EXPECT_EQ(log.Count(LogLevel::Warning, "the manager that asked for P is gone"), 1u);

    // The earlier warnings are cleared so that the empty log at the end speaks for the last
    // request alone.
    log.Clear();
    Mgr()->LoadLightMaps("P", 0.0f);  // a new manager without a loader: silently nothing
    EXPECT_EQ(Mgr()->record(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LightMapMgrTest, ReleaseInTheMiddleOfABlendLeavesNoClonesAndNoListeners) {
    LightMapRoot* root = nullptr;
    LightMapRender* render = nullptr;
    StartBlend(root, render);
    Frames(2, 0.1);
    EXPECT_EQ(Texture2DExtend::LiveCloneCount(), 1);
    Mgr()->Release();
    EXPECT_EQ(Texture2DExtend::LiveCloneCount(), 0);
    EXPECT_EQ(root->BlendTime(), 0.0f);
    EXPECT_EQ(Mgr()->listenerCount(), 0);
    EXPECT_EQ(Mgr()->record(), nullptr);
    // In the middle of a blend the manager holds two records, and both are given back: first the
    // shown one, then the target.
    EXPECT_EQ(loader->unloads, (std::vector<std::string>{"P", "Q"}));
    Frames(4, 0.1);                    // nothing steps any more
    EXPECT_EQ(SceneColor(), nullptr);  // the clone it showed is gone
}

TEST_F(LightMapMgrTest, DestroyedListenersAreDroppedWhileTheOthersBlendOn) {
    LightMapRoot* root = nullptr;
    LightMapRender* render = nullptr;
    StartBlend(root, render);
    Frames(2, 0.1);
    EXPECT_EQ(Mgr()->listenerCount(), 2);
    engine::DestroyImmediate(render->gameObject());
    EXPECT_EQ(Mgr()->listenerCount(), 1);
    // With the two frames before the renderer was destroyed this makes six, or 0.6 s: the step at
    // weight 1.2 that ends the blend.
    Frames(4, 0.1);  // the blend ends with the root alone
    EXPECT_EQ(Mgr()->recordPath(), "Q");
    EXPECT_EQ(SceneColor(), qColor);
    EXPECT_EQ(Texture2DExtend::LiveCloneCount(), 0);
}

TEST_F(LightMapMgrTest, SavingBuildsARecordAndDropsTheValuesOnlyForAPath) {
    // Both components are placed with id 0, and Save replaces it with the engine's instance id.
    // The lookups in the saved record go by these new ids.
    LightMapRoot* root = PlaceRoot(0);
    LightMapRender* render = PlaceRender(0);
    render->targetComp->set_lightmapIndex(3);
    render->targetComp->set_lightmapScaleOffset(Vector4(2, 2, 0.5f, 0));
    engine::LightmapData entry;
    entry.set_lightmapColor(pColor);
    LightmapSettings::set_lightmaps({entry});
    // Save reads the current values of the scene and of the renderer, so these must be set
    // beforehand. SaveLightMaps then gathers what the listeners hold into one record.
    root->Save(nullptr);
    render->Save(nullptr);
    EXPECT_EQ(root->instanceId, root->GetInstanceID());

    LightMapRecord* kept = Mgr()->SaveLightMaps(blendMat.get(), std::nullopt);
    ASSERT_NE(kept, nullptr);
    // Without a path the components keep their values, which the second save needs to fill the
    // record again.
    EXPECT_NE(root->currentParam, nullptr);
    EXPECT_EQ(kept->GetLightMapSample(render->instanceId)->lightmapIndex, 3);
    EXPECT_EQ(kept->GetLightMapConfig(root->instanceId)->lightmaps[0]->lightmapColor(), pColor);

    LightMapRecord* saved = Mgr()->SaveLightMaps(blendMat.get(), std::string("LightMap/Night"));
    EXPECT_EQ(saved, kept);  // the held record, cleared and filled again
    EXPECT_EQ(saved->RecordPath(), "LightMap/Night");
    EXPECT_EQ(root->lightmapRecordPath, "LightMap/Night");
    EXPECT_EQ(root->currentParam, nullptr);
    EXPECT_EQ(render->currentParam, nullptr);
    // The components have dropped their values by now, but the record still holds them.
    EXPECT_EQ(saved->GetLightMapSample(render->instanceId)->lightmapScaleOffset, Vector4(2, 2, 0.5f, 0));
}

TEST_F(LightMapMgrTest, ProbeSetsBlendThroughADuplicateThatGoesWithTheBlend) {
    // All four probes get the same coefficients, with v in the first one, so checking the last
    // probe shows that the blend went through the whole set.
    auto probes = [](float v) {
        auto p = std::make_unique<engine::LightProbes>(std::vector<engine::Vector3>(4), 3, "lp");
        engine::SphericalHarmonicsL2 sh;
        sh.data()[0] = v;
        p->set_bakedProbes(std::vector<engine::SphericalHarmonicsL2>(4, sh));
        return p;
    };
    auto day = probes(0.0f), night = probes(10.0f);
    MakeRecord("Day")->AddLightMapConfig(1, Config({pColor}, day.get()));
    MakeRecord("Night")->AddLightMapConfig(1, Config({qColor}, night.get()));
    PlaceRoot();
    Mgr()->LoadLightMaps("Day", 0.0f);
    EXPECT_EQ(LightmapSettings::lightProbes(), day.get());
    Mgr()->LoadLightMaps("Night", 0.5f);
    Frames(2, 0.1);
    engine::LightProbes* shown = LightmapSettings::lightProbes();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, night.get());
    // The weight is 0.4 after two frames, and 0 + 0.4 * (10 - 0) gives 4.
    EXPECT_NEAR(shown->bakedProbes()[3].Get(0, 0), 4.0f, 1e-4f);
    // The Ref tests false once its object is destroyed, so it can show that the duplicate is gone,
    // where a plain pointer would dangle.
    engine::Ref<engine::LightProbes> duplicate(shown);
    Frames(4, 0.1);
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(LightmapSettings::lightProbes(), night.get());
    // The night set still has its 10, so the blended values were written to the duplicate and not
    // to the record's own probes.
    EXPECT_EQ(night->bakedProbes()[3].Get(0, 0), 10.0f);
}

TEST_F(LightMapMgrTest, AnOutsideLoopStepsTheBlendWhenAskedTo) {
    LightMapRoot* root = nullptr;
    LightMapRender* render = nullptr;
    StartBlend(root, render);
    Mgr()->set_IsUpdateByFramework(true);
    // Six such frames would normally finish this 0.5 s blend.
    Frames(6, 0.1);
    EXPECT_EQ(root->blendWeight, 0.0f);  // the frames no longer step it
    Mgr()->Update(0.1f);
    Mgr()->Update(0.1f);
    // Two updates of 0.1 s give 0.2 / 0.5 = 0.4. The 0.6 s of the earlier frames are not counted
    // in, or the weight would be above 1.
    EXPECT_NEAR(root->blendWeight, 0.4f, 1e-5f);
}

}  // namespace
}  // namespace kelm::render
