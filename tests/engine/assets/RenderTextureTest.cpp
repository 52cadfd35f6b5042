/*
 * Checks the life of a render texture: size and depth are plain settings until Create validates
 * them and allocates the pixels, and Release frees them again so the size can change. Bundle
 * entries supply the same settings in JSON and are checked at load, but loading does not create
 * the texture. A refusal shows up as an error log from the object itself and as a warning from the
 * loader.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/RenderTexture.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::ToBytes;

TEST(AssetsRenderTexture, CreateAllocatesAndReleaseFrees) {
    RenderTexture rt(4, 2, 24);
    EXPECT_FALSE(rt.IsCreated());
    EXPECT_TRUE(rt.pixels().empty());
    ASSERT_TRUE(rt.Create());
    // 4 by 2 gives 8 pixels, so index 7 is the last one, and new pixels start out clear.
    EXPECT_EQ(rt.pixels().size(), 8u);
    EXPECT_EQ(rt.pixels()[7], Color::clear());
    // The red pixel is a marker: a second Create that allocated again would wipe it.
    rt.pixels()[0] = Color::red();
    EXPECT_TRUE(rt.Create());  // already created: kept as is
    EXPECT_EQ(rt.pixels()[0], Color::red());

    LogCapture cap;
    rt.set_width(8);  // refused while created
    EXPECT_EQ(rt.width(), 4);
    EXPECT_EQ(cap.Count(LogLevel::Error, "Release it first"), 1u);
    rt.Release();
    EXPECT_TRUE(rt.pixels().empty());
    // Once released, the new width is accepted, and 8 by 2 gives 16 pixels.
    rt.set_width(8);
    ASSERT_TRUE(rt.Create());
    EXPECT_EQ(rt.pixels().size(), 16u);
}

TEST(AssetsRenderTexture, CreateRefusesBadSizes) {
    // One bad value per case, except for 8192 by 8192: each side is within the limit of 16384, but
    // the total of 67,108,864 pixels is too many. 16385 is just one over the limit, and 8 is not a
    // supported depth.
    const struct { int w, h, depth; } cases[] = {{0, 4, 0}, {4, -4, 0}, {16385, 1, 0}, {8192, 8192, 0}, {4, 4, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " depth " + std::to_string(c.depth));
        RenderTexture rt(c.w, c.h, c.depth);
        LogCapture cap;
        EXPECT_FALSE(rt.Create());
        EXPECT_FALSE(rt.IsCreated());
        EXPECT_EQ(cap.Count(LogLevel::Error, "cannot create"), 1u);
    }
}

TEST(AssetsRenderTexture, EntriesGiveSizeAndFormat) {
    RegisterAssetKinds();
    kelm::test::TempDir dir;
    const std::string path = dir / "rt.bundle";
    ASSERT_TRUE(WriteBundleFile(path, "rt", {},
                                {{"rendertexture/minimap", ToBytes(R"({"width": 256, "height": 128, "depth": 16,
                                                                      "format": "ARGBHalf"})")},
                                 {"rendertexture/plain", ToBytes(R"({"width": 8, "height": 8})")},
                                 {"rendertexture/nowidth", ToBytes(R"({"height": 8})")},
                                 {"rendertexture/huge", ToBytes(R"({"width": 20000, "height": 8})")},
                                 {"rendertexture/depth", ToBytes(R"({"width": 8, "height": 8, "depth": 12})")},
                                 {"rendertexture/format", ToBytes(R"({"width": 8, "height": 8, "format": "BGRA"})")}}));
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);
    auto* minimap = b->LoadAsset<RenderTexture>(AssetKind::RenderTexture, "minimap");
    ASSERT_NE(minimap, nullptr);
    EXPECT_EQ(minimap->width(), 256);
    EXPECT_EQ(minimap->height(), 128);
    EXPECT_EQ(minimap->depth(), 16);
    EXPECT_EQ(minimap->format(), RenderTextureFormat::ARGBHalf);
    // The entry fills in the settings without allocating pixels, so the user of the asset still
    // has to call Create.
    EXPECT_FALSE(minimap->IsCreated());
    auto* plain = b->LoadAsset<RenderTexture>(AssetKind::RenderTexture, "plain");
    ASSERT_NE(plain, nullptr);
    // Depth and format are optional and default to 0 and ARGB32, while the width is required, as
    // "nowidth" shows.
    EXPECT_EQ(plain->depth(), 0);
    EXPECT_EQ(plain->format(), RenderTextureFormat::ARGB32);

    // Reasons are matched as part of the warning, so the shorter text for "nowidth" also fits the
    // longer one for "huge", where 20000 is over the limit.
    const std::pair<const char*, const char*> bad[] = {{"nowidth", "\"width\" must be an integer"},
                                                       {"huge", "\"width\" must be an integer from 1 to 16384"},
                                                       {"depth", "\"depth\" must be 0, 16, 24 or 32"},
                                                       {"format", "unknown render texture format \"BGRA\""}};
    for (const auto& [name, why] : bad) {
        SCOPED_TRACE(name);
        // A new capture for each entry keeps the count at one per refusal.
        LogCapture cap;
        EXPECT_EQ(b->LoadAsset(AssetKind::RenderTexture, name), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Warning, why), 1u);
    }
    AssetBundle::UnloadAllAssetBundles(true);
}
