/*
 * Checks that built-in assets load by kind and path through Resources, using a real bundle written
 * to Resources/resources below the fixture's app folder. A path is first turned into an entry
 * name, which is then looked up in that bundle. The bundle is opened by the first load that finds
 * it on disk and stays open until UnloadAll, so it also shows up in AssetBundle's list of loaded
 * bundles. That list and the registered data classes outlive a single test, so the fixture clears
 * them in TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::ToBytes;

namespace {

class AssetsResources : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAssetKinds();
        // LightMapRecord has no C++ type here; as a generic class its values are read back through
        // fields().
        DataAssetRegistry::RegisterGeneric("LightMapRecord");
    }
    void TearDown() override {
        Resources::UnloadAll();
        // Also closes a bundle that a test opened itself, as UsesTheBundleWhenSomeoneElseOpenedIt
        // does.
        AssetBundle::UnloadAllAssetBundles(true);
        DataAssetRegistry::Unregister("LightMapRecord");
    }
    // Called by the tests rather than by SetUp, because one of them needs the file to be absent at
    // first. A failed ASSERT in here leaves this helper only, and the calling test goes on.
    void WriteResources() {
        std::filesystem::create_directories(folders.app / "Resources");
        ASSERT_TRUE(WriteBundleFile(
            folders.app / "Resources/resources", "resources", {},
            {{"data/lightmap/lightmaprecord", ToBytes(R"({"class": "LightMapRecord", "fields": {"n": 1}})")},
             {"texture/ui/loading", kelm::test::SolidPng(2, 2, Color32{9, 9, 9, 255})}}));
    }

    kelm::test::StoreFolders folders;
};

}  // namespace

// Names are lower-cased, backslashes become slashes and one extension is cut, so "archive.tar.gz"
// keeps ".tar". Templates end in ".template" whether or not the path had it.
TEST(AssetsResourcesNames, PathsMapToEntryNames) {
    const struct {
        AssetKind kind;
        const char* path;
        const char* name;
    } cases[] = {
        {AssetKind::Data, "LightMap/LightMapRecord", "lightmap/lightmaprecord"},
        {AssetKind::Data, "LightMap/LightMapRecord.asset", "lightmap/lightmaprecord"},
        {AssetKind::Texture, "UI\\Loading.PNG", "ui/loading"},
        {AssetKind::Text, "v1.2/notes", "v1.2/notes"},  // a dot in a folder is not an extension
        {AssetKind::Text, "archive.tar.gz", "archive.tar"},
        {AssetKind::Template, "Prefabs/Coin", "prefabs/coin.template"},
        {AssetKind::Template, "Prefabs/Coin.template", "prefabs/coin.template"},
        {AssetKind::Text, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Resources::AssetNameFor(c.kind, c.path), c.name);
    }
}

TEST_F(AssetsResources, LoadsFromTheAppPackageAndKeepsItOpen) {
    WriteResources();
    auto* record = Resources::Load<DataAsset>(AssetKind::Data, "LightMap/LightMapRecord");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fields()["n"], 1);
    // The same pointer as before: case does not matter, and a second load gives the object already
    // loaded.
    EXPECT_EQ(Resources::Load<DataAsset>(AssetKind::Data, "lightmap/LIGHTMAPRECORD"), record);
    auto* loading = Resources::Load<Texture2D>(AssetKind::Texture, "UI/Loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->width(), 2);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);

    LogCapture cap;
    EXPECT_EQ(Resources::Load(AssetKind::Data, "LightMap/Missing"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "LightMap/Missing not found"), 1u);
    // The entry exists but holds a DataAsset, so asking for a Texture2D gives null and a warning
    // of its own.
    EXPECT_EQ(Resources::Load<Texture2D>(AssetKind::Data, "LightMap/LightMapRecord"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "is not of the requested type"), 1u);

    // A Ref does not keep the asset alive. After UnloadAll the raw pointers record and loading
    // must not be used.
    Ref<DataAsset> held(record);
    Resources::UnloadAll();
    EXPECT_FALSE(held);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_NE(Resources::Load(AssetKind::Data, "LightMap/LightMapRecord"), nullptr);  // opens again
}

TEST_F(AssetsResources, MissingBundleIsAWarningEveryTime) {
    LogCapture cap;
    EXPECT_EQ(Resources::Load(AssetKind::Data, "LightMap/LightMapRecord"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "no built-in resources at"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    // Written later (an app folder filled in after start): found on the next call.
    WriteResources();
    EXPECT_NE(Resources::Load(AssetKind::Data, "LightMap/LightMapRecord"), nullptr);
}

TEST_F(AssetsResources, UsesTheBundleWhenSomeoneElseOpenedIt) {
    WriteResources();
    AssetBundle* opened = AssetBundle::LoadFromFile(folders.app / "Resources/resources");
    ASSERT_NE(opened, nullptr);
    LogCapture cap;
    EXPECT_NE(Resources::Load(AssetKind::Texture, "UI/Loading"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), std::vector<AssetBundle*>{opened});
}
