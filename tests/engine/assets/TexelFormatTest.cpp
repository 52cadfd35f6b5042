/*
 * Pins down how colours turn into stored texels and back, for plain textures and render textures
 * alike. TexelFormat::For picks the codec for a format; the tests drive it directly with Encode
 * and Decode, or through SetPixel, GetPixel and the pixels() view. They cover precision, byte
 * order, out-of-range input and which formats may be copied into each other. Mip levels are
 * checked as well, since they are averaged in the texture's own format and not in 8 bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/RenderTexture.h"
#include "engine/assets/TexelFormat.h"
#include "engine/assets/Texture2D.h"
#include "support/LogCapture.h"

namespace kelm::engine {
namespace {

// A colour whose channels sit between the steps of every coarse format.
constexpr Color kOdd{0.3f, 0.55f, 0.8f, 0.4f};

// Snaps v to the nearest of the 2^bits - 1 steps between 0 and 1, which is what an unsigned
// normalised channel can hold. For 0.55 in 4 bits: 0.55 * 15 + 0.5 = 8.75, floored to 8, giving
// 8/15.
float Round(float v, int bits) {
    const float max = static_cast<float>((1 << bits) - 1);
    return std::floor(std::clamp(v, 0.0f, 1.0f) * max + 0.5f) / max;
}

TEST(TexelFormat, EveryTextureFormatStoresAtItsOwnPrecision) {
    // A channel the format lacks reads back as 0 for colour and 1 for alpha; Alpha8 is the
    // exception and reads as white. DXT1 and ASTC_6x6 are expected to hold plain 8-bit channels,
    // hence 3 and 4 bytes per texel here.
    const struct {
        TextureFormat format;
        int bytes;
        Color expected;  // kOdd as the format holds it
        // One tolerance serves all four channels, so it is scaled by the largest value stored.
        // Zero demands the exact float. Half floats have 10 mantissa bits, hence value / 1024; the
        // blue channel of RGB111110Float has only 5, hence 0.8 / 32.
        float tolerance;
    } cases[] = {
        {TextureFormat::Alpha8, 1, {1, 1, 1, Round(0.4f, 8)}, 0},
        {TextureFormat::R8, 1, {Round(0.3f, 8), 0, 0, 1}, 0},
        {TextureFormat::RG16, 2, {Round(0.3f, 8), Round(0.55f, 8), 0, 1}, 0},
        {TextureFormat::RGB24, 3, {Round(0.3f, 8), Round(0.55f, 8), Round(0.8f, 8), 1}, 0},
        {TextureFormat::RGBA32, 4, {Round(0.3f, 8), Round(0.55f, 8), Round(0.8f, 8), Round(0.4f, 8)}, 0},
        {TextureFormat::ARGB32, 4, {Round(0.3f, 8), Round(0.55f, 8), Round(0.8f, 8), Round(0.4f, 8)}, 0},
        {TextureFormat::BGRA32, 4, {Round(0.3f, 8), Round(0.55f, 8), Round(0.8f, 8), Round(0.4f, 8)}, 0},
        {TextureFormat::RGBA4444, 2, {Round(0.3f, 4), Round(0.55f, 4), Round(0.8f, 4), Round(0.4f, 4)}, 0},
        {TextureFormat::ARGB4444, 2, {Round(0.3f, 4), Round(0.55f, 4), Round(0.8f, 4), Round(0.4f, 4)}, 0},
        {TextureFormat::RGB565, 2, {Round(0.3f, 5), Round(0.55f, 6), Round(0.8f, 5), 1}, 0},
        {TextureFormat::R16, 2, {Round(0.3f, 16), 0, 0, 1}, 0},
        {TextureFormat::RG32, 4, {Round(0.3f, 16), Round(0.55f, 16), 0, 1}, 0},
        {TextureFormat::RHalf, 2, {0.3f, 0, 0, 1}, 0.3f / 1024},
        {TextureFormat::RGHalf, 4, {0.3f, 0.55f, 0, 1}, 0.55f / 1024},
        {TextureFormat::RGBAHalf, 8, kOdd, 0.8f / 1024},
        {TextureFormat::RFloat, 4, {0.3f, 0, 0, 1}, 0},
        {TextureFormat::RGFloat, 8, {0.3f, 0.55f, 0, 1}, 0},
        {TextureFormat::RGBAFloat, 16, kOdd, 0},
        {TextureFormat::RGB111110Float, 4, {0.3f, 0.55f, 0.8f, 1}, 0.8f / 32},
        {TextureFormat::DXT1, 3, {Round(0.3f, 8), Round(0.55f, 8), Round(0.8f, 8), 1}, 0},
        {TextureFormat::ASTC_6x6, 4, {Round(0.3f, 8), Round(0.55f, 8), Round(0.8f, 8), Round(0.4f, 8)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GraphicsFormatUtility::Name(c.format));
        EXPECT_EQ(TexelFormat::For(c.format).bytes(), c.bytes);
        Texture2D tex(2, 2, c.format, false);
        tex.SetPixel(1, 1, kOdd);
        const Color got = tex.GetPixel(1, 1);
        EXPECT_NEAR(got.r, c.expected.r, c.tolerance);
        EXPECT_NEAR(got.g, c.expected.g, c.tolerance);
        EXPECT_NEAR(got.b, c.expected.b, c.tolerance);
        EXPECT_NEAR(got.a, c.expected.a, c.tolerance);
        EXPECT_EQ(tex.format(), c.format);  // compressed ones keep reporting their format
    }
}

TEST(TexelFormat, PackedLayoutsPutEachChannelInItsBits) {
    // The four channels differ, so a swapped pair changes the word. Blue in 5 bits: 2/3 * 31 =
    // 20.67, rounded to 21, and 31 << 11 | 21 is 0xF815.
    const Color c{1.0f, 0.0f, 2.0f / 3.0f, 1.0f / 3.0f};  // 15, 0, 10, 5 in 4 bits
    const struct {
        TextureFormat format;
        uint16_t word;
    } cases[] = {
        {TextureFormat::RGBA4444, 0xF0A5},
        {TextureFormat::ARGB4444, 0x5F0A},
        {TextureFormat::RGB565, 0xF815},  // 31, 0, 21 in 5-6-5 bits
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(GraphicsFormatUtility::Name(k.format));
        uint8_t texel[2] = {};
        TexelFormat::For(k.format).Encode(c, texel);
        // Words are stored low byte first: 0xF0A5 lies in memory as A5, F0. Joining the bytes by
        // hand keeps the check independent of the host's byte order.
        EXPECT_EQ(static_cast<uint16_t>(texel[0] | texel[1] << 8), k.word);
    }
    uint8_t argb[4] = {}, bgra[4] = {};
    // For these 8-bit formats the name gives the order in memory, so ARGB32 starts with the alpha
    // byte, 4.
    TexelFormat::For(TextureFormat::ARGB32).Encode32(Color32{1, 2, 3, 4}, argb);
    TexelFormat::For(TextureFormat::BGRA32).Encode32(Color32{1, 2, 3, 4}, bgra);
    EXPECT_EQ(std::vector<uint8_t>(argb, argb + 4), (std::vector<uint8_t>{4, 1, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(bgra, bgra + 4), (std::vector<uint8_t>{3, 2, 1, 4}));
}

TEST(TexelFormat, OutOfRangeValuesSaturateOrStayAsTheFormatAllows) {
    const Color wild{-0.5f, 1.5f, NAN, 3.0f};
    // The buffer is static because the lambda returns a pointer to it, and Decode reads through
    // that pointer after the lambda has ended.
    const Color unorm = TexelFormat::For(TextureFormat::RGBA32).Decode([&] {
        static uint8_t t[4];
        TexelFormat::For(TextureFormat::RGBA32).Encode(wild, t);
        return t;
    }());
    // Both ends clamp, and NaN must become 0 rather than an arbitrary byte.
    EXPECT_EQ(unorm, (Color{0, 1, 0, 1}));
    uint8_t f[16];
    TexelFormat::For(TextureFormat::RGBAFloat).Encode(Color{-0.5f, 1.5f, 7.0f, 3.0f}, f);
    EXPECT_EQ(TexelFormat::For(TextureFormat::RGBAFloat).Decode(f), (Color{-0.5f, 1.5f, 7.0f, 3.0f}));
    uint8_t p[4];  // unsigned floats: nothing below 0
    // 4.0 and 0.5 are powers of two, so these short floats hold them exactly and the comparison
    // needs no tolerance. The alpha of 0 is lost, as the format has none, and reads back as 1.
    TexelFormat::For(TextureFormat::RGB111110Float).Encode(Color{-1.0f, 4.0f, 0.5f, 0.0f}, p);
    EXPECT_EQ(TexelFormat::For(TextureFormat::RGB111110Float).Decode(p), (Color{0.0f, 4.0f, 0.5f, 1.0f}));
}

TEST(TexelFormat, CopyClassesMatchChannelsAndPrecisionInAnyOrder) {
    auto compatible = [](TextureFormat a, TextureFormat b) {
        return TexelFormat::For(a).CopyCompatible(TexelFormat::For(b));
    };
    EXPECT_TRUE(compatible(TextureFormat::RGBA32, TextureFormat::ARGB32));
    EXPECT_TRUE(compatible(TextureFormat::BGRA32, TextureFormat::RGBA32));
    EXPECT_TRUE(compatible(TextureFormat::RGBA4444, TextureFormat::ARGB4444));
    // Compatibility also spans the two format enums, so a texture and a render texture of matching
    // layout count as one class.
    EXPECT_TRUE(TexelFormat::For(TextureFormat::ARGB32).CopyCompatible(TexelFormat::For(RenderTextureFormat::ARGB32)));
    EXPECT_FALSE(compatible(TextureFormat::RGB565, TextureFormat::RGBA4444));  // same size, other channels
    EXPECT_FALSE(compatible(TextureFormat::RGHalf, TextureFormat::RG32));      // same size, other kind
    EXPECT_FALSE(compatible(TextureFormat::RGBA32, TextureFormat::RGFloat));
    EXPECT_FALSE(compatible(TextureFormat::ASTC_4x4, TextureFormat::RGBA32));  // compressed: own format only
    EXPECT_TRUE(compatible(TextureFormat::ASTC_4x4, TextureFormat::ASTC_4x4));
}

TEST(TexelFormat, MipsOfFineFormatsAverageAtTheirPrecision) {
    // 2x1 half texels 0.25 and 0.5: the 1x1 level holds their mean, which 8 bits could not.
    Texture2D half(2, 1, TextureFormat::RHalf, true);
    // With a height of 1 the single row is used twice: (0.25 + 0.5 + 0.25 + 0.5) / 4 = 0.375,
    // which a half float holds exactly.
    half.SetPixel(0, 0, Color{0.25f, 0, 0, 1});
    half.SetPixel(1, 0, Color{0.5f, 0, 0, 1});
    half.Apply();
    EXPECT_FLOAT_EQ(half.GetPixel(0, 0, 1).r, 0.375f);
    // 4-bit texels average their stored steps, rounding half up: (15 + 0) / 2 -> 8.
    Texture2D coarse(2, 1, TextureFormat::RGBA4444, true);
    coarse.SetPixel(0, 0, Color::white());
    coarse.SetPixel(1, 0, Color::clear());
    coarse.Apply();
    EXPECT_FLOAT_EQ(coarse.GetPixel(0, 0, 1).r, 8.0f / 15.0f);
    EXPECT_FLOAT_EQ(coarse.GetPixel(0, 0, 1).a, 8.0f / 15.0f);
}

TEST(TexelFormat, RenderTexturesStoreInTheirFormatAndBuildMips) {
    RenderTexture rt(RenderTextureDescriptor{4, 4, RenderTextureFormat::ARGB4444, 0, true, true});
    EXPECT_EQ(rt.mipmapCount(), 3);
    ASSERT_TRUE(rt.Create());
    EXPECT_EQ(rt.texels().LevelBytes(0), 32u);  // 16 texels of 2 bytes
    // Writing through pixels() has to encode at once, so the read on the next line gives the 4-bit
    // value 8/15 and not the 0.55 that was assigned.
    rt.pixels()[5] = kOdd;
    EXPECT_FLOAT_EQ(static_cast<Color>(rt.pixels()[5]).g, Round(0.55f, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) rt.SetPixel(x, y, Color::white());
    rt.GenerateMips();
    EXPECT_EQ(rt.GetPixel(0, 0, 2), Color::white());

    test::LogCapture log;
    RenderTexture flat(2, 2, 0, RenderTextureFormat::RHalf);
    // The two GenerateMips warnings come from different states: here there is no storage yet, and
    // after Create() there is only a single level.
    flat.GenerateMips();  // not created
    ASSERT_TRUE(flat.Create());
    flat.GenerateMips();       // no chain
    flat.set_useMipMap(true);  // refused while created
    EXPECT_EQ(log.Count(LogLevel::Warning, "GenerateMips"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error, "Release it first"), 1u);
    EXPECT_FALSE(flat.useMipMap());
}

}  // namespace
}  // namespace kelm::engine
