/*
 * Loads skeletons from bundles written to a temporary directory and checks how their data drives
 * the component that plays them. The fixture writes one bundle of materials and one of skeletons
 * whose atlases refer to those materials, and opens the materials first so that the references
 * resolve on loading. Some tests look at the loaded data and at entries that are refused; the
 * others hand the data to a component and follow its initialisation and its material overrides.
 * Bundles and shader registrations are global, so they are cleared after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/SkeletonAnimation.h"
#include "engine/assets/SkeletonData.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::ToBytes;

namespace {

class AssetsSkeleton : public kelm::test::WorldTest {
protected:
    void SetUp() override {
        // The kinds and the shader are registered before a bundle is opened, because the entries
        // below name both.
        RegisterAssetKinds();
        Shader::Register("Spine/Skeleton");
        const std::string matPath = dir / "mats.bundle";
        ASSERT_TRUE(WriteBundleFile(matPath, "mats", {},
                                    {{"material/hero_body", ToBytes(R"({"shader": "Spine/Skeleton"})")},
                                     {"material/hero_fx", ToBytes(R"({"shader": "Spine/Skeleton"})")}}));
        const std::string skelPath = dir / "skel.bundle";
        ASSERT_TRUE(
            WriteBundleFile(skelPath, "skel", {},
                            {{"skeleton/hero", ToBytes(R"({"skeleton": {"bones": [{"name": "root"}],
                                          "animations": {"run": {}, "idle": {}}},
                                          "atlases": [
                                            {"name": "body", "material": {"$asset": ["mats", "material", "hero_body"]}},
                                            {"name": "fx", "material": {"$asset": ["mats", "material", "hero_fx"]}}],
                                          "scale": 0.01})")},
                             {"skeleton/slime", ToBytes(R"({"skeleton": {"animations": {"bounce": {}}}})")},
                             {"skeleton/lost", ToBytes(R"({"skeleton": {}, "atlases": [
                                          {"name": "a", "material": {"$asset": ["mats", "material", "nope"]}}]})")},
                             {"skeleton/noskel", ToBytes(R"({"atlases": []})")},
                             {"skeleton/badscale", ToBytes(R"({"skeleton": {}, "scale": 0})")},
                             {"skeleton/nomaterial", ToBytes(R"({"skeleton": {}, "atlases": [{"name": "a"}]})")},
                             {"skeleton/atlasname", ToBytes(R"({"skeleton": {}, "atlases": [{"material": null}]})")}}));
        ASSERT_NE(AssetBundle::LoadFromFile(matPath), nullptr);
        skel = AssetBundle::LoadFromFile(skelPath);
        ASSERT_NE(skel, nullptr);
        hero = skel->LoadAsset<SkeletonData>(AssetKind::Skeleton, "hero");
        ASSERT_NE(hero, nullptr);
    }
    void TearDown() override {
        // The argument true destroys the loaded objects too, so skel and hero must not be used
        // after this.
        AssetBundle::UnloadAllAssetBundles(true);
        Shader::UnregisterAll();
    }

    kelm::test::TempDir dir;
    AssetBundle* skel = nullptr;
    SkeletonData* hero = nullptr;
};

}  // namespace

TEST_F(AssetsSkeleton, DataResolvesAtlasMaterials) {
    EXPECT_FLOAT_EQ(hero->scale(), 0.01f);
    EXPECT_EQ(hero->skeletonJson()["bones"][0]["name"], "root");
    // The names come back sorted, although the entry lists "run" first.
    EXPECT_EQ(hero->animationNames(), (std::vector<std::string>{"idle", "run"}));
    ASSERT_EQ(hero->atlases().size(), 2u);
    EXPECT_EQ(hero->atlases()[0].name(), "body");
    ASSERT_NE(hero->atlases()[0].material(), nullptr);
    EXPECT_EQ(hero->atlases()[0].material()->name(), "hero_body");
    EXPECT_EQ(hero->atlases()[1].material()->name(), "hero_fx");

    LogCapture cap;
    // "lost" names a material that its bundle does not hold. That is no format error: the skeleton
    // loads, the atlas has a null material, and one warning tells of it.
    auto* lost = skel->LoadAsset<SkeletonData>(AssetKind::Skeleton, "lost");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->atlases()[0].material(), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "atlas a has no material"), 1u);
    EXPECT_FLOAT_EQ(skel->LoadAsset<SkeletonData>(AssetKind::Skeleton, "slime")->scale(), 1.0f);
}

TEST_F(AssetsSkeleton, MalformedDataIsRefused) {
    // "nomaterial" leaves the key out and is refused, unlike "lost" in the test above, which has
    // the key but finds nothing under it. A scale of 0 counts as not positive.
    const std::pair<const char*, const char*> cases[] = {
        {"noskel", "\"skeleton\" must be an object"},
        {"badscale", "\"scale\" must be a positive number"},
        {"nomaterial", "atlas a needs \"material\""},
        {"atlasname", "every atlas needs a string \"name\""},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        // A fresh capture per case keeps the count to the warnings of this one entry.
        LogCapture cap;
        EXPECT_EQ(skel->LoadAsset(AssetKind::Skeleton, name), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Warning, why), 1u);
    }
}

TEST_F(AssetsSkeleton, InitializeRebuildsStateOnlyWhenAskedTo) {
    auto* sa = Make("hero")->AddComponent<SkeletonAnimation>();
    EXPECT_FALSE(sa->initialized());  // no data yet: Awake leaves it

    sa->skeletonDataAsset = hero;
    // Without force, Initialize still builds the state when there is none yet.
    sa->Initialize(false);
    ASSERT_TRUE(sa->initialized());
    EXPECT_EQ(sa->animationNames(), (std::vector<std::string>{"idle", "run"}));
    EXPECT_TRUE(sa->set_AnimationName("run"));
    // An unknown name is refused and leaves "run" as the current animation.
    EXPECT_FALSE(sa->set_AnimationName("fly"));
    EXPECT_EQ(sa->AnimationName(), "run");
    EXPECT_EQ(sa->sharedMaterials().size(), 2u);

    sa->skeletonDataAsset = skel->LoadAsset<SkeletonData>(AssetKind::Skeleton, "slime");
    sa->Initialize(false);  // already initialised: nothing changes
    EXPECT_EQ(sa->AnimationName(), "run");
    EXPECT_EQ(sa->animationNames().size(), 2u);

    // The forced rebuild reads the new data: one animation, no current name, and no materials
    // because "slime" has no atlases.
    sa->Initialize(true);
    EXPECT_TRUE(sa->initialized());
    EXPECT_EQ(sa->animationNames(), std::vector<std::string>{"bounce"});
    EXPECT_EQ(sa->AnimationName(), "");
    EXPECT_TRUE(sa->sharedMaterials().empty());

    sa->skeletonDataAsset = nullptr;
    LogCapture cap;
    // Forcing without data drops the old state before it warns, so the component does not go on
    // with the animations of "slime".
    sa->Initialize(true);
    EXPECT_FALSE(sa->initialized());
    EXPECT_TRUE(sa->animationNames().empty());
    EXPECT_EQ(cap.Count(LogLevel::Warning, "cannot initialise without skeleton data"), 1u);
}

TEST_F(AssetsSkeleton, ComponentWithDataInitialisesOnAwake) {
    auto* go = Make("hero");
    // On an active object Awake would run inside AddComponent, before the data could be assigned.
    go->SetActive(false);
    auto* sa = go->AddComponent<SkeletonAnimation>();
    sa->skeletonDataAsset = hero;
    go->SetActive(true);  // Awake runs on activation
    EXPECT_TRUE(sa->initialized());
}

TEST_F(AssetsSkeleton, ReplacingAnOverrideFreesTheCopyItOwned) {
    auto* sa = Make("hero")->AddComponent<SkeletonAnimation>();
    sa->skeletonDataAsset = hero;
    sa->Initialize(true);
    Material* body = hero->atlases()[0].material();
    Material* fx = hero->atlases()[1].material();

    auto tinted = std::make_unique<Material>(*body);
    tinted->SetColor("_Color", Color::red());
    // Taken before the move, which leaves the unique_ptr null. The Ref watches the copy and turns
    // false once it is destroyed.
    Ref<Material> first(tinted.get());
    EXPECT_EQ(sa->SetMaterialOverride(body, std::move(tinted)), first.Get());
    // The list follows the order of the atlases and shows the override in place of the original,
    // so body's slot changes and fx stays.
    EXPECT_EQ(sa->sharedMaterials(), (std::vector<Material*>{first.Get(), fx}));

    // Overrides are keyed by the original material, so a second one for body replaces the first
    // and the map stays at one entry.
    Ref<Material> second(sa->SetMaterialOverride(body, std::make_unique<Material>(*body)));
    EXPECT_FALSE(first);  // the replaced copy is gone
    ASSERT_TRUE(second);
    EXPECT_EQ(sa->GetMaterialOverride(body), second.Get());
    EXPECT_EQ(sa->CustomMaterialOverride().size(), 1u);

    // Setting the override it already owns keeps it.
    sa->SetMaterialOverride(body, second.Get());
    EXPECT_TRUE(second);

    // A replacement the caller keeps is not the component's to free.
    Material shared(*fx);
    // The raw pointer is borrowed. Setting it frees the owned copy it replaces, but removing it
    // later leaves shared alive and brings body back into its slot.
    sa->SetMaterialOverride(body, &shared);
    EXPECT_FALSE(second);
    EXPECT_EQ(sa->sharedMaterials()[0], &shared);
    sa->RemoveMaterialOverride(body);
    EXPECT_TRUE(shared.IsAlive());
    EXPECT_EQ(sa->sharedMaterials()[0], body);

    // Overrides outlive re-initialisation and die with the component.
    Ref<Material> owned(sa->SetMaterialOverride(fx, std::make_unique<Material>(*fx)));
    sa->Initialize(true);
    EXPECT_EQ(sa->sharedMaterials()[1], owned.Get());
    // Destroying the component frees the override it still owns; the originals belong to the
    // bundle.
    DestroyImmediate(sa);
    EXPECT_FALSE(owned);
}
