/*
 * Checks what happens to assets made at run time when they are destroyed, when their world goes,
 * and when a material or shader global still points at them. Adopt hands an asset to the world;
 * Destroy takes effect in a later Step, DestroyImmediate at once, and from then on each Ref to the
 * asset reads as null. Bundle assets and registered shaders are not the world's to destroy, so
 * such calls are refused with an error. Shaders and globals are static state, which the fixture
 * resets around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::SolidPng;
using kelm::test::WorldTest;

namespace {

class RuntimeAssetTest : public WorldTest {
protected:
    RuntimeAssetTest() {
        RegisterAssetKinds();
        // Cleared first, so that "Unlit/Texture" is registered into an empty table whatever ran
        // before.
        Shader::UnregisterAll();
        unlit = Shader::Register("Unlit/Texture");
    }
    // This body runs before the base class is torn down, so bundles and shaders go while the
    // fixture's world member still exists.
    ~RuntimeAssetTest() override {
        AssetBundle::UnloadAllAssetBundles(true);
        Shader::UnregisterAll();
        Shader::ResetGlobals();
    }

    Shader* unlit = nullptr;
};

// Each kind made at run time, and what of it is gone once it is destroyed.
struct Kind {
    const char* name;
    // Called anew for each form of destroy. The shader argument is there for Material; the other
    // kinds ignore it.
    std::function<std::unique_ptr<Asset>(Shader*)> make;
    // Given an object that is already destroyed but whose memory its owner still holds.
    std::function<bool(const Asset&)> emptied;
};

// Each emptied casts without a check, so it must fit the type that make returns in the same row.
// Each make also leaves something to lose: mipmaps, a created target or a set property.
const Kind kKinds[] = {
    {"Texture2D", [](Shader*) { return std::make_unique<Texture2D>(8, 8); },
     [](const Asset& a) { return static_cast<const Texture2D&>(a).mipmapCount() == 0; }},
    {"RenderTexture",
     [](Shader*) {
         auto rt = std::make_unique<RenderTexture>(8, 8, 24);
         rt->Create();
         return rt;
     },
     [](const Asset& a) { return !static_cast<const RenderTexture&>(a).IsCreated(); }},
    {"Material",
     [](Shader* s) {
         auto m = std::make_unique<Material>(s, "blend");
         m->SetFloat("_BlendValue", 0.5f);
         return m;
     },
     [](const Asset& a) { return !static_cast<const Material&>(a).HasProperty("_BlendValue"); }},
};

TEST_F(RuntimeAssetTest, HandlesReadNullAfterEveryFormOfDestroy) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // At the end of the frame.
        Ref<Asset> later(world->Adopt(kind.make(unlit)));
        ASSERT_TRUE(later);
        Destroy(later.Get());
        // Destroy only marks the asset; the handle stays valid until Step ends the frame.
        EXPECT_TRUE(later);
        Step();
        EXPECT_FALSE(later);

        // After a delay of scaled time.
        Ref<Asset> delayed(world->Adopt(kind.make(unlit)));
        // Due at 0.5: after the first step 0.25 has passed and the asset lives, after the second
        // 0.55 has passed and it is gone.
        Destroy(delayed.Get(), 0.5f);
        Step(0.25);
        EXPECT_TRUE(delayed);
        Step(0.3);
        EXPECT_FALSE(delayed);

        // At once; an owner other than the world keeps the memory, emptied.
        auto owned = kind.make(unlit);
        Ref<Asset> now(owned.get());
        DestroyImmediate(owned.get());
        EXPECT_FALSE(now);
        EXPECT_TRUE(kind.emptied(*owned));
        DestroyImmediate(owned.get());  // a second time does nothing
        // Destroying it again, now or at the end of a frame, must not free it, since owned still
        // deletes it when the loop body ends.
        Destroy(owned.get());
        Step();
    }
}

TEST_F(RuntimeAssetTest, AdoptedAssetsGoWithTheWorld) {
    Ref<Texture> texture(world->Adopt(std::make_unique<Texture2D>(4, 4)));
    Ref<Material> material(world->Adopt(std::make_unique<Material>(unlit)));
    ASSERT_TRUE(texture);
    ASSERT_TRUE(material);
    // No Destroy call is needed: the world takes its adopted assets with it, and the handles
    // notice.
    world.reset();
    EXPECT_FALSE(texture);
    EXPECT_FALSE(material);
}

TEST_F(RuntimeAssetTest, MaterialsAndGlobalsTakeEitherTextureAndDropADestroyedOne) {
    auto* rt = world->Adopt(std::make_unique<RenderTexture>(16, 16, 24, RenderTextureFormat::Depth, "DepthRT"));
    auto* lightMap = world->Adopt(std::make_unique<Texture2D>(4, 4, TextureFormat::RGBA32, true, "lm_inst"));
    // On the stack and not adopted, so it outlives both textures and can be asked about them
    // afterwards.
    Material blend(unlit, "blend");
    blend.SetTexture("_BlendTex", lightMap);
    blend.SetTexture("_Depth", rt);
    Shader::SetGlobalTexture("_GlobalDepthRT", rt);
    EXPECT_EQ(blend.GetTexture("_BlendTex"), lightMap);
    EXPECT_EQ(blend.GetTexture("_Depth"), rt);
    EXPECT_EQ(Shader::GetGlobalTexture("_GlobalDepthRT"), rt);

    // One texture goes at once and the other at the end of the frame. After the Step both raw
    // pointers are stale and are not used again.
    DestroyImmediate(rt);
    Destroy(lightMap);
    Step();
    EXPECT_EQ(blend.GetTexture("_BlendTex"), nullptr);
    EXPECT_EQ(blend.GetTexture("_Depth"), nullptr);
    EXPECT_EQ(Shader::GetGlobalTexture("_GlobalDepthRT"), nullptr);
    // The property itself stays set; only its texture reads as null.
    EXPECT_TRUE(blend.HasProperty("_Depth"));
}

TEST_F(RuntimeAssetTest, WhatTheWorldDoesNotOwnIsRefusedWithAReason) {
    kelm::test::TempDir dir;
    const std::string path = dir / "art.bundle";
    ASSERT_TRUE(WriteBundleFile(path, "art", {}, {{"texture/icon", SolidPng(2, 2, Color32{9, 9, 9, 255})}}));
    AssetBundle* art = AssetBundle::LoadFromFile(path);
    ASSERT_NE(art, nullptr);
    auto* icon = art->LoadAsset<Texture2D>(AssetKind::Texture, "icon");
    ASSERT_NE(icon, nullptr);

    LogCapture cap;
    Destroy(icon);
    DestroyImmediate(icon);
    Step();
    EXPECT_TRUE(icon->IsAlive());
    EXPECT_EQ(icon->mipmapCount(), 1);
    // Two errors, one from Destroy and one from DestroyImmediate. The icon keeps its single
    // mipmap, so nothing was emptied.
    EXPECT_EQ(cap.Count(LogLevel::Error, "the asset icon was loaded from bundle art; unload the bundle"), 2u);

    DestroyImmediate(unlit);
    EXPECT_EQ(Shader::Find("Unlit/Texture"), unlit);
    EXPECT_EQ(cap.Count(LogLevel::Error, "is of a kind that is not destroyed through the world"), 1u);

    struct Plain : Component {};
    // A null pointer and a component are refused for different reasons, so each message is counted
    // once.
    EXPECT_EQ(world->Adopt(std::unique_ptr<Texture2D>()), nullptr);
    EXPECT_EQ(world->Adopt(std::make_unique<Plain>()), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, "World.Adopt: the object is null or destroyed"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Error, "World.Adopt: scene objects and components belong to the world already"), 1u);
}

}  // namespace
