/*
 * Exercises Texture2D from decoding an image to reading its pixels: LoadImage, the size limits,
 * wrap modes, pixel writes, mip filtering and loading through an asset bundle. Small PNG and JPEG
 * files are built in memory, and some are cut, scrambled or given a false size. Two rules run
 * through the tests: row 0 is the bottom row of the picture, and a refused operation logs or
 * returns false while the texture keeps its contents. Level 0 is written first, and Apply then
 * derives the smaller levels from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/Texture2D.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using namespace kelm::engine;
using kelm::test::EncodeJpeg;
using kelm::test::EncodePng;
using kelm::test::LogCapture;
using kelm::test::SolidPng;
using kelm::test::ToBytes;

namespace {

// Green is half transparent, and white has alpha 0 with full colour, so a decoder that drops alpha
// or multiplies colour by it would fail the comparisons.
constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 128}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 0};

// 2x2, in file order: red green / blue white.
Bytes Quad(int comp) {
    // With comp 3 the alpha values are left out of the file, which makes the image opaque whatever
    // the constants say.
    std::vector<uint8_t> px;
    for (const Color32& c : {kRed, kGreen, kBlue, kWhite}) {
        px.insert(px.end(), {c.r, c.g, c.b});
        if (comp == 4) px.push_back(c.a);
    }
    return EncodePng(2, 2, comp, px);
}

// A 1x1 PNG whose header claims another size.
Bytes PngClaiming(uint32_t w, uint32_t h) {
    // In a PNG the 8-byte signature and the 8 bytes of IHDR length and type come first, so the
    // width starts at byte 16 and the height at byte 20, both big-endian. A width of 100000
    // (0x186A0) is written as 00 01 86 A0. The pixel data and the chunk's checksum stay those of
    // the 1x1 image.
    Bytes png = SolidPng(1, 1, kRed);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    return png;
}

// Goes through GetPixel, so x and y outside the level follow the wrap mode. Converting to bytes
// lets 8-bit texels be compared exactly.
Color32 At(const Texture2D& t, int x, int y, int mip = 0) { return Color32::FromColor(t.GetPixel(x, y, mip)); }

}  // namespace

TEST(AssetsTexture, PngDecodesWithTheBottomRowFirst) {
    // Starts with another size and format than the file, to show that LoadImage replaces both.
    Texture2D tex(1, 1, TextureFormat::RGB24, false);
    ASSERT_TRUE(tex.LoadImage(Quad(4)));
    EXPECT_EQ(tex.width(), 2);
    EXPECT_EQ(tex.height(), 2);
    EXPECT_EQ(tex.format(), TextureFormat::RGBA32);
    // The file's top row is the texture's row 1.
    EXPECT_EQ(At(tex, 0, 1), kRed);
    EXPECT_EQ(At(tex, 1, 1), kGreen);
    EXPECT_EQ(At(tex, 0, 0), kBlue);
    EXPECT_EQ(At(tex, 1, 0), kWhite);
    EXPECT_EQ(tex.GetPixels32(), (std::vector<Color32>{kBlue, kWhite, kRed, kGreen}));
}

TEST(AssetsTexture, OpaqueImagesBecomeRgb24) {
    Texture2D tex(1, 1);
    ASSERT_TRUE(tex.LoadImage(Quad(3)));
    EXPECT_EQ(tex.format(), TextureFormat::RGB24);
    EXPECT_EQ(At(tex, 1, 1), (Color32{0, 255, 0, 255}));
    // The format holds no alpha, so a write cannot add one.
    tex.SetPixel(0, 0, Color{0.0f, 0.0f, 0.0f, 0.25f});
    EXPECT_EQ(At(tex, 0, 0), (Color32{0, 0, 0, 255}));
}

TEST(AssetsTexture, JpegDecodesCloseToTheSource) {
    // Left half red, right half blue; JPEG is lossy, so compare away from the edge.
    const int w = 16, h = 16;
    // The colours meet at x = 8, on the border of JPEG's 8x8 blocks; the samples at x = 2 and x =
    // 13 keep clear of it.
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.insert(px.end(), {uint8_t(x < 8 ? 255 : 0), 0, uint8_t(x < 8 ? 0 : 255)});
    Texture2D tex(1, 1);
    ASSERT_TRUE(tex.LoadImage(EncodeJpeg(w, h, 3, px)));
    EXPECT_EQ(tex.width(), w);
    EXPECT_EQ(tex.format(), TextureFormat::RGB24);
    // The uint8_t operands are promoted to int before subtracting, so a negative difference does
    // not wrap. Alpha is compared exactly because JPEG has none to lose.
    auto near = [](Color32 a, Color32 b) {
        return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12 && a.a == b.a;
    };
    EXPECT_TRUE(near(At(tex, 2, 8), kRed));
    EXPECT_TRUE(near(At(tex, 13, 8), kBlue));
}

TEST(AssetsTexture, LoadImageKeepsTheMipChainChoice) {
    Texture2D chained(1, 1, TextureFormat::RGBA32, true);
    ASSERT_TRUE(chained.LoadImage(SolidPng(8, 4, kRed)));
    EXPECT_EQ(chained.mipmapCount(), 4);  // 8x4, 4x2, 2x1, 1x1
    // No Apply() was called, so LoadImage must have filled the chain down to the 1x1 level itself.
    EXPECT_EQ(At(chained, 0, 0, 3), kRed);

    Texture2D flat(4, 4, TextureFormat::RGBA32, false);
    ASSERT_TRUE(flat.LoadImage(SolidPng(8, 4, kRed)));
    EXPECT_EQ(flat.mipmapCount(), 1);
}

TEST(AssetsTexture, BadImagesAreRefusedAndChangeNothing) {
    Bytes png = SolidPng(4, 4, kBlue);
    std::vector<uint8_t> noise(64 * 64 * 3);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919);
    Bytes jpeg = EncodeJpeg(64, 64, 3, noise);

    Bytes scrambled = png;  // keep the header, ruin the compressed data after it
    // The signature and IHDR chunk take 33 bytes and the next chunk's length and type another 8,
    // so data starts at 41. The last 12 bytes are the closing IEND chunk and stay intact, so the
    // file still looks complete.
    for (size_t i = 41; i < scrambled.size() - 12; ++i) scrambled[i] ^= 0x5A;

    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"not an image", ToBytes("hello, this is not a picture at all")},
        {"gif", ToBytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;")},
        {"png header only", Bytes(png.begin(), png.begin() + 33)},
        {"png cut in the data", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"png with ruined data", scrambled},
        {"jpeg cut in its header", Bytes(jpeg.begin(), jpeg.begin() + 20)},
        {"png of zero width", PngClaiming(0, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Texture2D tex(3, 2, TextureFormat::RGBA32, true);
        // A marked texel makes the contents recognisable: a LoadImage that cleared or replaced the
        // pixels before failing would show up in the comparison with before.
        tex.SetPixel(2, 1, Color::yellow());
        const auto before = tex.GetPixels32();
        LogCapture cap;
        EXPECT_FALSE(tex.LoadImage(c.bytes));
        EXPECT_EQ(cap.Count(LogLevel::Error, "LoadImage"), 1u);
        EXPECT_EQ(tex.width(), 3);
        EXPECT_EQ(tex.height(), 2);
        EXPECT_EQ(tex.format(), TextureFormat::RGBA32);
        // A 3x2 chain has two levels, since halving rounds down: 3x2, then 1x1.
        EXPECT_EQ(tex.mipmapCount(), 2);
        EXPECT_EQ(tex.GetPixels32(), before);
    }
}

TEST(AssetsTexture, OversizedImagesAreRefusedFromTheirHeader) {
    // The last two cases keep each side within 16384 and fail on total size alone. At 4 bytes per
    // texel, 9000 x 8000 needs 288,000,000 bytes, while 256 MiB is 268,435,456.
    const struct {
        uint32_t w, h;
        const char* why;
    } cases[] = {
        {16385, 1, "a side is above 16384"},
        {1, 100000, "a side is above 16384"},
        {16384, 16384, "more than 256 MiB"},
        {9000, 8000, "more than 256 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Texture2D tex(2, 2);
        LogCapture cap;
        // The file really holds one texel, so only the claimed header size can give these reasons.
        // The size check thus has to come before the pixel data is decoded.
        EXPECT_FALSE(tex.LoadImage(PngClaiming(c.w, c.h)));
        EXPECT_TRUE(cap.Contains(c.why));
        EXPECT_EQ(tex.width(), 2);
    }
}

TEST(AssetsTexture, SizesOutsideTheCapsGiveAnEmptyTexture) {
    const std::pair<int, int> bad[] = {{0, 4}, {4, -1}, {16385, 1}, {16384, 16384}};
    for (auto [w, h] : bad) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        LogCapture cap;
        // The constructor cannot return a failure, so it logs one error and leaves a texture of
        // width 0 with no levels. The calls below must cope with that state.
        Texture2D tex(w, h);
        EXPECT_EQ(cap.Count(LogLevel::Error, "the texture is empty"), 1u);
        EXPECT_EQ(tex.width(), 0);
        EXPECT_EQ(tex.mipmapCount(), 0);
        EXPECT_TRUE(tex.GetPixels32().empty());
        tex.SetPixel(0, 0, Color::red());  // refused, not a crash
        EXPECT_EQ(tex.GetPixel(0, 0), Color::clear());
    }
    // The largest side allowed is still accepted: 16384 is 2^14, which gives 15 levels down to
    // 1x1.
    Texture2D wide(16384, 1, TextureFormat::RGBA32, true);
    EXPECT_EQ(wide.mipmapCount(), 15);
}

TEST(AssetsTexture, ReadsOutsideFollowTheWrapMode) {
    // One row 0..3 in red.
    Texture2D tex(4, 1, TextureFormat::RGBA32, false);
    // Dividing by 255 makes the stored red byte equal to x, so the value read back names the
    // column that was sampled.
    for (int x = 0; x < 4; ++x) tex.SetPixel(x, 0, Color{x / 255.0f, 0, 0, 1});
    // Repeat takes x modulo 4 with a non-negative result: 9 gives 1 and -1 gives 3. Mirror has a
    // period of 8, running 0 1 2 3 3 2 1 0, so the edge texel appears twice: 4 gives 3, 5 gives 2,
    // and 8 starts again at 0.
    const struct {
        TextureWrapMode mode;
        int x;
        int expected;
    } cases[] = {
        {TextureWrapMode::Repeat, 4, 0}, {TextureWrapMode::Repeat, -1, 3}, {TextureWrapMode::Repeat, 9, 1},
        {TextureWrapMode::Clamp, 7, 3},  {TextureWrapMode::Clamp, -5, 0},  {TextureWrapMode::Mirror, 4, 3},
        {TextureWrapMode::Mirror, 5, 2}, {TextureWrapMode::Mirror, -1, 0}, {TextureWrapMode::Mirror, -2, 1},
        {TextureWrapMode::Mirror, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.x));
        tex.wrapMode = c.mode;
        EXPECT_EQ(At(tex, c.x, 0).r, c.expected);
        EXPECT_EQ(At(tex, c.x, 3).r, c.expected);  // one row high: every row is row 0
    }
}

TEST(AssetsTexture, WritesOutsideOrOfTheWrongSizeAreRefused) {
    Texture2D tex(2, 2, TextureFormat::RGBA32, false);
    const auto before = tex.GetPixels32();
    LogCapture cap;
    tex.SetPixel(2, 0, Color::red());
    tex.SetPixel(0, -1, Color::red());
    // The position is valid, but the texture was made without a chain, so level 1 does not exist.
    tex.SetPixel(0, 0, Color::red(), 1);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "SetPixel"), 3u);
    // The array must hold exactly width * height colours, 4 here. The next call has the right
    // count but names a missing level.
    EXPECT_FALSE(tex.SetPixels32(std::vector<Color32>(3, kRed)));
    EXPECT_FALSE(tex.SetPixels32(std::vector<Color32>(4, kRed), 1));
    EXPECT_EQ(tex.GetPixels32(), before);
    EXPECT_TRUE(tex.SetPixels32(std::vector<Color32>(4, kRed)));
    EXPECT_EQ(At(tex, 1, 1), kRed);
}

TEST(AssetsTexture, ApplyBoxFiltersEveryLevel) {
    // 4x2: level 1 is 2x1, level 2 is 1x1.
    Texture2D tex(4, 2, TextureFormat::RGBA32, true);
    ASSERT_EQ(tex.mipmapCount(), 3);
    const std::vector<Color32> level0 = {
        {0, 0, 0, 255},  {40, 0, 0, 255},  {100, 8, 0, 255}, {200, 8, 0, 255},  // row 0
        {82, 0, 0, 255}, {120, 0, 0, 255}, {100, 0, 4, 255}, {0, 0, 4, 255},    // row 1
    };
    ASSERT_TRUE(tex.SetPixels32(level0));
    tex.Apply(false);
    EXPECT_EQ(At(tex, 0, 0, 1), (Color32{0, 0, 0, 0}));  // untouched without updateMipmaps

    tex.Apply(true);
    // Averages round to nearest: (0 + 40 + 82 + 120) / 4 = 60.5 -> 61.
    EXPECT_EQ(tex.GetPixels32(1), (std::vector<Color32>{{61, 0, 0, 255}, {100, 4, 2, 255}}));
    // Each level is built from the rounded one above it: (61 + 100) / 2 = 80.5 becomes 81.
    // Averaging all eight texels of level 0 would give 642 / 8 = 80.25 and so 80.
    EXPECT_EQ(tex.GetPixels32(2), (std::vector<Color32>{{81, 2, 1, 255}}));
    EXPECT_TRUE(tex.GetPixels32(3).empty());
}

TEST(AssetsTexture, MipsOfEightBitFormatsRepeatTheLastColumnAndRowAtOddSizes) {
    struct Case {
        TextureFormat format;
        int w, h;
    } cases[] = {{TextureFormat::R8, 5, 3},
                 {TextureFormat::R8, 1, 5},
                 {TextureFormat::RGB24, 7, 2},
                 {TextureFormat::RGBA32, 3, 3},
                 {TextureFormat::RG16, 6, 1}};
    for (const Case& c : cases) {
        Texture2D tex(c.w, c.h, c.format, true);
        TexelStorage& t = tex.texels();
        const size_t bytes = t.LevelBytes(0);
        // Fills the storage directly, bypassing colour conversion, with a pattern in which
        // neighbouring bytes differ, so reading a wrong neighbour changes the average.
        for (size_t i = 0; i < bytes; ++i) t.Level(0)[i] = static_cast<uint8_t>((i * 37 + 11) % 256);
        tex.Apply(true);
        // In these formats each byte is one channel, so the expected value can be worked out byte
        // by byte without decoding.
        const size_t bpp = static_cast<size_t>(t.format().bytes());
        for (int level = 1; level < t.levels(); ++level) {
            const int sw = t.LevelWidth(level - 1), sh = t.LevelHeight(level - 1);
            for (int y = 0; y < t.LevelHeight(level); ++y)
                for (int x = 0; x < t.LevelWidth(level); ++x)
                    for (size_t b = 0; b < bpp; ++b) {
                        // The clamp matters where a source side is 1, as its only column or row
                        // then counts twice. For R8 at 1x5 the first two bytes are 11 and 48, so
                        // the sum is 11 + 11 + 48 + 48 = 118 and the result (118 + 2) / 4 = 30.
                        const int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
                        const int y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
                        const int sum = t.Texel(x0, y0, level - 1)[b] + t.Texel(x1, y0, level - 1)[b] +
                                        t.Texel(x0, y1, level - 1)[b] + t.Texel(x1, y1, level - 1)[b];
                        // Adding 2 before the integer division rounds to nearest with halves going
                        // up. The largest case, (4 * 255 + 2) / 4, is still 255 and fits the byte.
                        ASSERT_EQ(t.Texel(x, y, level)[b], (sum + 2) / 4)
                            << c.w << "x" << c.h << " level " << level << " (" << x << "," << y << ") byte " << b;
                    }
        }
    }
}

TEST(AssetsTexture, BundleEntriesAreImageBytes) {
    RegisterAssetKinds();
    kelm::test::TempDir dir;
    const std::string path = dir / "tex.bundle";
    ASSERT_TRUE(WriteBundleFile(path, "tex", {},
                                {{"texture/ui/icon", SolidPng(4, 2, kGreen)}, {"texture/broken", ToBytes("nope")}}));
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);
    // The bundle stores the entry as texture/ui/icon, while the caller passes the kind and the
    // rest of the key separately. The loaded texture's name carries no prefix either.
    auto* icon = b->LoadAsset<Texture2D>(AssetKind::Texture, "ui/icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name(), "ui/icon");
    EXPECT_EQ(icon->width(), 4);
    EXPECT_EQ(icon->height(), 2);
    // An entry is bare image bytes with no settings of its own, so mip chain, filter and wrap mode
    // have fixed starting values.
    EXPECT_EQ(icon->mipmapCount(), 1);
    EXPECT_EQ(icon->filterMode, FilterMode::Bilinear);
    EXPECT_EQ(icon->wrapMode, TextureWrapMode::Repeat);
    EXPECT_EQ(At(*icon, 3, 1), kGreen);

    LogCapture cap;
    // A damaged entry gives null and one warning with its full key, although the bundle itself
    // loaded and its other entry was usable.
    EXPECT_EQ(b->LoadAsset(AssetKind::Texture, "broken"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "texture/broken"), 1u);
    // Bundles are held globally, so this one is unloaded before the test ends. Neither b nor icon
    // is used after this call.
    AssetBundle::UnloadAllAssetBundles(true);
}
