// A scene file that places host components with their fields, loaded through a bundle the
// way content arrives, and the objects then working from what the file said.
#include <gtest/gtest.h>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/Material.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/host/EngineComponents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/WorldFixture.h"

namespace kelm::engine {
namespace {

using test::ToBytes;

constexpr const char* kLevel = R"({"roots": [
  {"name": "MainCamera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"class": "Camera", "fields": {
     "orthographic": true, "orthographicSize": 2, "nearClipPlane": 0.5, "farClipPlane": 50,
     "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0], "rect": [0, 0, 1, 1], "depth": -1}}]},
  {"name": "Building", "transform": {"position": [0, 0, 0]},
   "components": [{"class": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [2, 2, 2]}}]},
  {"name": "Coin", "transform": {"position": [1, 0, 0]},
   "components": [
     {"class": "SpriteRenderer", "fields": {
       "sprite": {"$asset": ["level", "sprite", "coin"]}, "color": [1, 0.8, 0],
       "materials": [{"$asset": ["level", "material", "glow"]}], "sortingOrder": 3}},
     {"class": "Animation", "fields": {"loop": true, "clip": {"name": "spin", "length": 1,
       "events": [{"time": 0.5, "functionName": "Spun", "stringParameter": "half"}]}}}]}
]})";

// Notes the messages the animation sends.
class SpinListener : public Behaviour {
    KELM_COMPONENT(SpinListener, Behaviour)
public:
    int spun = 0;
    bool ReceiveMessage(std::string_view method, const std::string& argument) override {
        if (method != "Spun" || argument != "half") return false;
        ++spun;
        return true;
    }
};

class RenderSceneTest : public test::WorldTest {
protected:
    RenderSceneTest() {
        RegisterEngineComponents();
        RegisterAssetKinds();
        Screen::SetResolution(800, 600);
        Shader::Register("Unlit/Glow");
    }
    ~RenderSceneTest() override {
        AssetBundle::UnloadAllAssetBundles(true);
        Shader::UnregisterAll();
        Screen::Reset();
    }

    AssetBundle* LoadLevel(const char* scene) {
        EXPECT_TRUE(WriteBundleFile(dir / "level.ab", "level", {},
                                    {{"texture/coin", test::SolidPng(50, 50, {255, 200, 0, 255})},
                                     {"sprite/coin", ToBytes(R"({"texture": "coin"})")},
                                     {"material/glow", ToBytes(R"({"shader": "Unlit/Glow", "floats": {"_Glow": 2}})")},
                                     {"scene/level", ToBytes(scene)}}));
        AssetBundle* b = AssetBundle::LoadFromFile(dir / "level.ab");
        if (!b) return nullptr;
        auto* level = b->LoadAsset<SceneAsset>(AssetKind::Scene, "level");
        EXPECT_NE(level, nullptr);
        world->LoadScene("level", [s = Ref<SceneAsset>(level)] {
            if (s) s->Build();
        });
        Step();
        return b;
    }

    test::TempDir dir;
};

TEST_F(RenderSceneTest, PlacedComponentsWorkFromTheirFields) {
    test::LogCapture log;
    AssetBundle* bundle = LoadLevel(kLevel);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << (log.Lines().empty() ? "" : log.Lines()[0].text);

    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic());
    EXPECT_EQ(cam->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(cam->depth(), -1.0f);
    // Orthographic size 2 over a 4:3 screen: the top edge is y = 2, the right edge x = 8/3.
    const Vector3 top = cam->WorldToViewportPoint({8.0f / 3.0f, 2.0f, 0.0f});
    EXPECT_NEAR(top.x, 1.0f, 1e-4f);
    EXPECT_NEAR(top.y, 1.0f, 1e-4f);
    EXPECT_NEAR(top.z, 10.0f, 1e-4f);

    // A quarter below the top of the view is y = 1, the middle of the building's box.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->ViewportPointToRay({0.5f, 0.75f, 0.0f}), &hit));
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->name(), "Building");
    EXPECT_NEAR(hit.point.z, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);  // from the near plane at z = -9.5
    EXPECT_FALSE(Physics::Raycast(cam->ViewportPointToRay({0.5f, 0.1f, 0.0f})));

    GameObject* coin = GameObject::Find("Coin");
    ASSERT_NE(coin, nullptr);
    auto* sr = coin->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    EXPECT_EQ(sr->sprite(), bundle->LoadAsset<Sprite>(AssetKind::Sprite, "coin"));
    EXPECT_EQ(sr->sharedMaterial(), bundle->LoadAsset<Material>(AssetKind::Material, "glow"));
    EXPECT_EQ(sr->sortingOrder(), 3);
    EXPECT_EQ(sr->color(), (Color{1, 0.8f, 0, 1}));
    EXPECT_TRUE(sr->isVisible());
    coin->transform()->set_position({5, 0, 0});  // past the right edge at 8/3 plus half the sprite
    EXPECT_FALSE(sr->isVisible());

    auto* listener = coin->AddComponent<SpinListener>();
    Frames(3, 0.25);  // 0.75 s into a 1 s looping clip that started with the scene
    EXPECT_EQ(listener->spun, 1);
}

TEST_F(RenderSceneTest, BadFieldsWarnAndKeepTheirValues) {
    test::LogCapture log;
    ASSERT_NE(LoadLevel(R"({"roots": [
      {"name": "Cam", "components": [{"class": "Camera", "fields": {
        "fieldOfView": "wide", "clearFlags": "Sky", "rect": [0, 0, 1]}}]},
      {"name": "Box", "components": [{"class": "BoxCollider", "fields": {"size": 2}}]},
      {"name": "Sprite", "components": [{"class": "SpriteRenderer", "fields": {
        "sprite": {"$asset": ["level", "material", "glow"]},
        "materials": [{"$asset": ["level", "material", "missing"]}, {"$asset": ["level", "material", "glow"]}]}}]},
      {"name": "Anim", "components": [{"class": "Animation", "fields": {"clip": {"name": "x"}}}]}
    ]})"),
              nullptr);
    auto* cam = GameObject::Find("Cam")->GetComponent<Camera>();
    EXPECT_EQ(cam->fieldOfView(), 60.0f);
    EXPECT_EQ(cam->clearFlags(), CameraClearFlags::Skybox);
    EXPECT_EQ(cam->rect(), (Rect{0, 0, 1, 1}));
    EXPECT_TRUE(log.Contains("field fieldOfView on Camera"));
    EXPECT_TRUE(log.Contains("unknown value \"Sky\"; expected one of Skybox, SolidColor, Depth, Nothing"));
    EXPECT_EQ(GameObject::Find("Box")->GetComponent<BoxCollider>()->size(), Vector3One());

    // The slot that cannot load stays empty; the next keeps its place.
    auto* sr = GameObject::Find("Sprite")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sr->sprite(), nullptr);
    ASSERT_EQ(sr->sharedMaterials().size(), 2u);
    EXPECT_EQ(sr->sharedMaterials()[0], nullptr);
    EXPECT_NE(sr->sharedMaterials()[1], nullptr);

    EXPECT_FALSE(GameObject::Find("Anim")->GetComponent<Animation>()->isPlaying());
    EXPECT_TRUE(log.Contains("the clip has no length"));
}

}  // namespace
}  // namespace kelm::engine
