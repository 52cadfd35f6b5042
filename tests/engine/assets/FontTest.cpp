/*
 * Checks that font entries keep their bytes unchanged, that data which is not a font is refused,
 * and that loaders exist without explicit registration. Both tests write a small bundle, open it
 * and load entries by kind and name. Loaded bundles are global state, so each test ends by
 * unloading them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/Font.h"
#include "engine/assets/Texture2D.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::ToBytes;

TEST(AssetsFont, EntriesKeepFontBytesAndRefuseOthers) {
    RegisterAssetKinds();
    // These are headers with hardly anything after them, so loading checks how the data starts and
    // does not parse the tables of a real font.
    Bytes ttf = {0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x80, 0x00, 0x03, 0x00, 0x20, 0xAB};
    Bytes otf = {'O', 'T', 'T', 'O', 0x00, 0x0A, 0x00, 0x80, 0x00, 0x03, 0x00, 0x20};
    kelm::test::TempDir dir;
    const std::string path = dir / "fonts.bundle";
    // The "short" entry has the same tag as the good OpenType one but stops after four bytes, so a
    // right tag alone is not enough.
    ASSERT_TRUE(WriteBundleFile(path, "fonts", {},
                                {{"font/main", ttf},
                                 {"font/title", otf},
                                 {"font/fake", ToBytes("<html>not a font</html>")},
                                 {"font/short", ToBytes("OTTO")}}));
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);
    auto* main = b->LoadAsset<Font>(AssetKind::Font, "main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name(), "main");
    // The whole array is compared, including the last byte after the header.
    EXPECT_EQ(main->data(), ttf);
    EXPECT_NE(b->LoadAsset<Font>(AssetKind::Font, "title"), nullptr);
    LogCapture cap;
    EXPECT_EQ(b->LoadAsset(AssetKind::Font, "fake"), nullptr);
    EXPECT_EQ(b->LoadAsset(AssetKind::Font, "short"), nullptr);
    // Both refusals give the same warning, hence two.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "not a TrueType or OpenType font file"), 2u);
    AssetBundle::UnloadAllAssetBundles(true);
}

// No RegisterAssetKinds() here: using the asset classes is enough to have their loaders.
TEST(AssetsFactories, LoadersAreThereFromStartUp) {
    kelm::test::TempDir dir;
    const std::string path = dir / "any.bundle";
    // The "true" tag is a further accepted start for a font, next to the two used in the test
    // above.
    ASSERT_TRUE(WriteBundleFile(path, "any", {},
                                {{"texture/t", kelm::test::SolidPng(1, 1, Color32{})},
                                 {"font/f", Bytes{'t', 'r', 'u', 'e', 0, 1, 0, 0, 0, 0, 0, 0}}}));
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->LoadAsset<Texture2D>(AssetKind::Texture, "t"), nullptr);
    EXPECT_NE(b->LoadAsset<Font>(AssetKind::Font, "f"), nullptr);
    AssetBundle::UnloadAllAssetBundles(true);
}
