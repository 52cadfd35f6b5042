#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/device/QualitySettings.h"
#include "engine/render/Graphics.h"
#include "support/LogCapture.h"

namespace kelm::engine {
namespace {

class GraphicsTest : public ::testing::Test {
protected:
    ~GraphicsTest() override {
        QualitySettings::Reset();
        Graphics::ResetStats();
        Graphics::UnregisterBlitProgram("Test/Invert");
    }

    // Texel (x, y) of a w x h texture: a gradient that differs in every channel.
    static Color Pattern(int x, int y, float seed) {
        return {std::fmod(0.1f * x + seed, 1.0f), std::fmod(0.07f * y + seed, 1.0f),
                std::fmod(0.05f * (x + y) + 0.5f * seed, 1.0f), std::fmod(0.9f - 0.03f * x + seed, 1.0f)};
    }
    static void Fill(Texture2D& t, float seed) {
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) t.SetPixel(x, y, Pattern(x, y, seed));
        t.Apply();
    }
    static void ExpectNear(const Color& a, const Color& b, float tolerance) {
        EXPECT_NEAR(a.r, b.r, tolerance);
        EXPECT_NEAR(a.g, b.g, tolerance);
        EXPECT_NEAR(a.b, b.b, tolerance);
        EXPECT_NEAR(a.a, b.a, tolerance);
    }
};

TEST_F(GraphicsTest, TheBlendProgramLerpsTowardBlendTexInTheDestinationsFormat) {
    const struct {
        TextureFormat source;
        RenderTextureFormat dest;
        float tolerance;
    } cases[] = {
        {TextureFormat::RGBA32, RenderTextureFormat::ARGB32, 1.0f / 255},  // the 8-bit road
        {TextureFormat::RGBA32, RenderTextureFormat::ARGB4444, 0.5f / 15 + 1e-4f},
        {TextureFormat::RGBAHalf, RenderTextureFormat::ARGBHalf, 2e-3f},
        {TextureFormat::RGB24, RenderTextureFormat::ARGB32, 1.0f / 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(GraphicsFormatUtility::Name(c.source)) + " into " +
                     GraphicsFormatUtility::Name(c.dest));
        Texture2D src(6, 4, c.source, false), tgt(6, 4, c.source, false);
        Fill(src, 0.1f);
        Fill(tgt, 0.6f);
        Material mat(Graphics::kTextureBlendShader);
        mat.SetTexture(Shader::PropertyToID("_BlendTex"), &tgt);
        mat.SetFloat(Shader::PropertyToID("_BlendValue"), 0.3f);
        RenderTexture rt(6, 4, 0, c.dest);
        ASSERT_TRUE(Graphics::Blit(&src, &rt, &mat));
        EXPECT_TRUE(rt.IsCreated());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                ExpectNear(rt.GetPixel(x, y), Color::LerpUnclamped(src.GetPixel(x, y), tgt.GetPixel(x, y), 0.3f),
                           c.tolerance);
    }
}

TEST_F(GraphicsTest, BlitsThatCannotRunLeaveTheDestinationAndSaySo) {
    Texture2D src(2, 2);
    src.SetPixel(0, 0, Color::red());
    RenderTexture rt(2, 2, 0);
    ASSERT_TRUE(Graphics::Blit(&src, &rt));  // no material: a copy
    EXPECT_EQ(rt.GetPixel(0, 0), Color::red());

    test::LogCapture log;
    Material noBlendTex(Graphics::kTextureBlendShader);
    Material unknown("Custom/NotThere");
    Texture2D empty(0, 0);
    EXPECT_FALSE(Graphics::Blit(&src, &rt, &noBlendTex));
    EXPECT_FALSE(Graphics::Blit(&src, &rt, &unknown));
    EXPECT_FALSE(Graphics::Blit(&empty, &rt));
    EXPECT_FALSE(Graphics::Blit(&src, nullptr));
    EXPECT_EQ(log.Count(LogLevel::Error, "needs a texture with texels in _BlendTex"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "no blit program for shader Custom/NotThere"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "Graphics.Blit"), 4u);
    EXPECT_EQ(rt.GetPixel(0, 0), Color::red());
    EXPECT_EQ(Graphics::stats().blits, 1);
}

TEST_F(GraphicsTest, ProgramsRegisteredByShaderNameRunAndMipsFollowTheirBlit) {
    Graphics::RegisterBlitProgram("Test/Invert", [](const BlitContext& c) {
        TexelStorage& d = c.dest.texels();
        for (int y = 0; y < d.LevelHeight(0); ++y)
            for (int x = 0; x < d.LevelWidth(0); ++x) {
                const Color s = Graphics::Sample(c.source, x, y, d.LevelWidth(0), d.LevelHeight(0));
                d.Set(x, y, 0, Color{1 - s.r, 1 - s.g, 1 - s.b, 1});
            }
        return true;
    });
    Texture2D src(4, 4, TextureFormat::RGBA32, false);
    RenderTexture rt(RenderTextureDescriptor{4, 4, RenderTextureFormat::ARGB32, 0, true, true});
    Material mat("Test/Invert");
    ASSERT_TRUE(Graphics::Blit(&src, &rt, &mat));
    EXPECT_EQ(rt.GetPixel(3, 3, 0), Color::white());
    EXPECT_EQ(rt.GetPixel(0, 0, 2), Color::white());  // rebuilt after the blit
}

TEST_F(GraphicsTest, ADownsizingBlitSamplesBilinearlyOrByNearestTexel) {
    Texture2D src(4, 2, TextureFormat::RGBAFloat, false);
    for (int x = 0; x < 4; ++x) {
        src.SetPixel(x, 0, Color{static_cast<float>(x), 0, 0, 1});
        src.SetPixel(x, 1, Color{static_cast<float>(x) + 10, 0, 0, 1});
    }
    RenderTexture half(2, 1, 0, RenderTextureFormat::ARGBFloat);
    ASSERT_TRUE(Graphics::Blit(&src, &half));
    EXPECT_FLOAT_EQ(half.GetPixel(0, 0).r, 5.5f);  // the mean of (0, 1, 10, 11)
    EXPECT_FLOAT_EQ(half.GetPixel(1, 0).r, 7.5f);
    src.filterMode = FilterMode::Point;
    ASSERT_TRUE(Graphics::Blit(&src, &half));
    EXPECT_FLOAT_EQ(half.GetPixel(0, 0).r, 11.0f);  // the texel under the centre (1, 1)
}

TEST_F(GraphicsTest, CopiesMoveValuesBetweenChannelOrdersOfOneClass) {
    RenderTexture rt(4, 4, 0, RenderTextureFormat::ARGB4444);
    ASSERT_TRUE(rt.Create());
    rt.SetPixel(2, 1, Color{1.0f, 0.0f, 2.0f / 3, 1.0f / 3});
    Texture2D dst(4, 4, TextureFormat::RGBA4444, false);
    ASSERT_TRUE(Graphics::CopyTexture(&rt, &dst));
    EXPECT_EQ(dst.GetPixel(2, 1), rt.GetPixel(2, 1));

    Texture2D rgba(4, 4, TextureFormat::RGBA32, false);
    ASSERT_TRUE(Graphics::CopyTexture(&rt, 0, 0, 2, 1, 1, 1, &dst, 0, 0, 0, 3));
    EXPECT_EQ(dst.GetPixel(0, 3), rt.GetPixel(2, 1));
    EXPECT_EQ(Graphics::stats().copies, 1);
    EXPECT_EQ(Graphics::stats().regionCopies, 1);

    Texture2D chain(4, 4, TextureFormat::RGBA4444, true), small(2, 2, TextureFormat::RGBA4444, false);
    const struct {
        const char* what;
        std::function<bool()> copy;
        const char* why;
    } cases[] = {
        {"other channels", [&] { return Graphics::CopyTexture(&rt, &rgba); }, "not copy-compatible"},
        {"other level count", [&] { return Graphics::CopyTexture(&rt, &chain); }, "with 1 levels"},
        {"other size", [&] { return Graphics::CopyTexture(&rt, &small); }, "is 2x2"},
        {"no such level", [&] { return Graphics::CopyTexture(&rt, 0, 1, 0, 0, 1, 1, &dst, 0, 0, 0, 0); },
         "no such level"},
        {"region outside the source", [&] { return Graphics::CopyTexture(&rt, 0, 0, 2, 2, 3, 1, &dst, 0, 0, 0, 0); },
         "source level"},
        {"region outside the destination",
         [&] { return Graphics::CopyTexture(&rt, 0, 0, 0, 0, 4, 4, &small, 0, 0, 0, 0); }, "destination level"},
        {"empty region", [&] { return Graphics::CopyTexture(&rt, 0, 0, 0, 0, 0, 1, &dst, 0, 0, 0, 0); }, "0x1 region"},
        {"element 1", [&] { return Graphics::CopyTexture(&rt, 1, 0, 0, 0, 1, 1, &dst, 0, 0, 0, 0); }, "only element 0"},
        {"no destination", [&] { return Graphics::CopyTexture(&rt, nullptr); }, "no texture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture log;
        EXPECT_FALSE(c.copy());
        EXPECT_EQ(log.Count(LogLevel::Error, c.why), 1u);
    }
    EXPECT_EQ(dst.GetPixel(0, 0), Color::clear());
}

TEST_F(GraphicsTest, UnderAGlobalMipLimitBlitsAndCopiesSeeOnlyTheResidentLevels) {
    Texture2D chain(8, 8, TextureFormat::RGBA32, true);  // 8, 4, 2, 1
    Texture2D sharp(8, 8, TextureFormat::RGBA32, true);
    sharp.ignoreMipmapLimit = true;
    Texture2D single(8, 8, TextureFormat::RGBA32, false);
    const struct {
        int limit;
        int offset;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {9, 3}, {-2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        QualitySettings::set_globalTextureMipmapLimit(c.limit);
        EXPECT_EQ(chain.residentMipOffset(), c.offset);
        EXPECT_EQ(chain.residentWidth(), 8 >> c.offset);
        EXPECT_EQ(chain.residentMipCount(), 4 - c.offset);
        EXPECT_EQ(chain.mipmapCount(), 4);  // the stored chain stays whole
        EXPECT_EQ(sharp.residentMipOffset(), 0);
        EXPECT_EQ(single.residentMipOffset(), 0);
    }

    QualitySettings::set_globalTextureMipmapLimit(1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) chain.SetPixel(x, y, Color::blue(), 1);
    RenderTexture rt(4, 4, 0);
    ASSERT_TRUE(Graphics::Blit(&chain, &rt));  // samples stored level 1
    EXPECT_EQ(rt.GetPixel(3, 3), Color::blue());
    rt.SetPixel(0, 0, Color::red());
    ASSERT_TRUE(Graphics::CopyTexture(&rt, 0, 0, 0, 0, 4, 4, &chain, 0, 0, 0, 0));
    EXPECT_EQ(chain.GetPixel(0, 0, 1), Color::red());    // resident level 0 is stored level 1
    EXPECT_EQ(chain.GetPixel(0, 0, 0), Color::clear());  // the dropped level is untouched
}

}  // namespace
}  // namespace kelm::engine
