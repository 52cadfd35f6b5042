/*
 * Checks the render helpers for shaders, materials, device queries, quality settings and texture
 * blending against an engine whose device profile the tests can alter. The blend tests clone a
 * target with NewOne, then let BlendValueTo render the mix into a temporary render texture and
 * copy its levels into the clone. Clone format depends on the profile and copied sizes depend on
 * the mipmap limit, so a test sets the profile before it clones. Profile, quality settings and
 * shader registry are global state, which is why some tests reset them midway or at their end.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Shader.h"
#include "engine/device/QualitySettings.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/Graphics.h"
#include "render/MaterialUtil.h"
#include "render/QualitySettings.h"
#include "render/ShaderUtil.h"
#include "render/SystemUtil.h"
#include "render/Texture2DExtend.h"
#include "render/support/LightMapFixture.h"
#include "support/LogCapture.h"

namespace kelm::render {
namespace {

using engine::Color;
using engine::GraphicsFormat;
using engine::LogLevel;
using engine::RenderTextureFormat;
using engine::Texture2D;
using engine::TextureFormat;

class GraphicsUtilsTest : public test::LightMapTest {
protected:
    // Returns the live profile by reference, so a change made through it takes effect at once for
    // the code under test.
    static engine::GraphicsCapabilities& Caps() { return engine::SystemInfo::Values().graphics; }
    // Support is held per graphics format, so the texture format is translated first and then left
    // with no usages.
    static void Unsupported(TextureFormat f) {
        Caps().SetUsages(engine::GraphicsFormatUtility::GetGraphicsFormat(f), 0);
    }
    // Every texel of `level` of `blended` within `tolerance` of lerp(source, target, w) there.
    static void ExpectBlend(const Texture2D& blended, int level, const Texture2D& source, int sourceLevel,
                            const Texture2D& target, float w, float tolerance) {
        // A level's size is the base size halved once per level, never below 1: a 16 x 8 texture
        // has a level 2 of 4 x 2.
        const int lw = std::max(1, blended.width() >> level), lh = std::max(1, blended.height() >> level);
        for (int y = 0; y < std::max(1, source.height() >> sourceLevel); ++y)
            for (int x = 0; x < std::max(1, source.width() >> sourceLevel); ++x) {
                // Texels that exist in the source level but not in the blended one are skipped,
                // not counted as failures.
                if (x >= lw || y >= lh) continue;
                const Color want =
                    Color::LerpUnclamped(source.GetPixel(x, y, sourceLevel), target.GetPixel(x, y, sourceLevel), w);
                const Color got = blended.GetPixel(x, y, level);
                // A failed ASSERT leaves this helper at the first bad texel, which avoids a flood
                // of messages, but the calling test goes on.
                ASSERT_NEAR(got.r, want.r, tolerance) << x << "," << y << " level " << level;
                ASSERT_NEAR(got.g, want.g, tolerance) << x << "," << y << " level " << level;
                ASSERT_NEAR(got.b, want.b, tolerance) << x << "," << y << " level " << level;
                ASSERT_NEAR(got.a, want.a, tolerance) << x << "," << y << " level " << level;
            }
    }
};

TEST_F(GraphicsUtilsTest, AMissingShaderIsReportedOncePerName) {
    engine::Shader* found = engine::Shader::Register("Test/Found");
    test::LogCapture log;
    EXPECT_EQ(ShaderUtil::FindShader("Test/Found"), found);
    EXPECT_EQ(ShaderUtil::FindShader("Test/Missing"), nullptr);
    EXPECT_EQ(ShaderUtil::FindShader("Test/Missing"), nullptr);
    // Two lookups of the missing name give one error, because the second is answered from the
    // remembered miss.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("缺少Shader：Test/Missing  ， 检查Graphics Settings的预置shader"));
    // The miss is kept: a shader registered later under that name is not found through here.
    engine::Shader::Register("Test/Missing");
    EXPECT_EQ(ShaderUtil::FindShader("Test/Missing"), nullptr);
    engine::Shader::UnregisterAll();
}

TEST_F(GraphicsUtilsTest, LocalKeywordsAreCachedByNameAloneAndGlobalOnesSwitch) {
    engine::Shader* a = engine::Shader::Register("Test/KeywordA");
    engine::Shader* b = engine::Shader::Register("Test/KeywordB");
    const auto& first = MaterialUtil::GetLocalKeyword(a, "keyword_cache_case");
    const auto& second = MaterialUtil::GetLocalKeyword(b, "keyword_cache_case");
    // Compares addresses: the second request returns the very entry made for the first shader,
    // although it passed another one.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.shaderName(), "Test/KeywordA");

    engine::Material onB(b);
    // The cached keyword belongs to Test/KeywordA and still works on a material that uses
    // Test/KeywordB.
    MaterialUtil::SetKeywordEnabled(&onB, "keyword_cache_case", true);
    EXPECT_TRUE(MaterialUtil::IsKeywordEnabled(&onB, "keyword_cache_case"));
    MaterialUtil::SetShaderPassEnabled(&onB, "OUTLINE", false);
    EXPECT_FALSE(MaterialUtil::GetShaderPassEnabled(&onB, "OUTLINE"));
    ShaderUtil::SetKeywordEnabled("global_case", true);
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("global_case"));
    EXPECT_EQ(&ShaderUtil::GetGlobalKeyword("global_case"), &ShaderUtil::GetGlobalKeyword("global_case"));
    ShaderUtil::SetGlobalFloat(ShaderUtil::PropertyToID("_CellSize"), 2.5f);
    EXPECT_EQ(ShaderUtil::GetGlobalFloat(ShaderUtil::PropertyToID("_CellSize")), 2.5f);

    test::LogCapture log;  // a missing material: refused with a log, the unset value back
    MaterialUtil::SetFloat(nullptr, ShaderUtil::PropertyToID("_BlendValue"), 1.0f);
    EXPECT_EQ(MaterialUtil::GetFloat(nullptr, ShaderUtil::PropertyToID("_BlendValue")), 0.0f);
    EXPECT_FALSE(MaterialUtil::IsKeywordEnabled(nullptr, "keyword_cache_case"));
    // One error for each of the three calls without a material; the setter does nothing and the
    // getters answer 0 and false.
    EXPECT_EQ(log.Count(LogLevel::Error, "no material"), 3u);
    // Keywords and values set globally would otherwise reach later tests.
    engine::Shader::ResetGlobals();
    engine::Shader::UnregisterAll();
}

TEST_F(GraphicsUtilsTest, TheCopyFormatIsTheFirstTheDeviceCanCopy) {
    // Walks the order of preference RGBA4444, ARGB4444, RGBA32, ARGB32 by taking formats away one
    // at a time. A format counts if it can be sampled as a texture and its render texture can be
    // rendered to.
    EXPECT_EQ(Texture2DExtend::GetCompatibleCopyTextureFormat(GraphicsFormat::R8G8B8_UNorm), TextureFormat::RGBA4444);
    Unsupported(TextureFormat::RGBA4444);
    EXPECT_EQ(Texture2DExtend::GetCompatibleCopyTextureFormat(GraphicsFormat::None), TextureFormat::ARGB4444);
    // ARGB4444 textures are fine, its render texture cannot render: not copy-compatible.
    Caps().SetUsages(GraphicsFormat::A4R4G4B4_UNormPack16, static_cast<unsigned>(engine::FormatUsage::Sample));
    EXPECT_EQ(Texture2DExtend::GetCompatibleCopyTextureFormat(GraphicsFormat::None), TextureFormat::RGBA32);
    Unsupported(TextureFormat::RGBA32);
    EXPECT_EQ(Texture2DExtend::GetCompatibleCopyTextureFormat(GraphicsFormat::None), TextureFormat::ARGB32);

    // Formats with a direct counterpart map to it; the compressed ones, and RGB24, fall back to
    // Default.
    const std::pair<TextureFormat, RenderTextureFormat> mapped[] = {
        {TextureFormat::R8, RenderTextureFormat::R8},
        {TextureFormat::RGBA4444, RenderTextureFormat::ARGB4444},
        {TextureFormat::ARGB32, RenderTextureFormat::ARGB32},
        {TextureFormat::RG16, RenderTextureFormat::RG16},
        {TextureFormat::RGB24, RenderTextureFormat::Default},
        {TextureFormat::ASTC_6x6, RenderTextureFormat::Default},
        {TextureFormat::ETC2_RGBA8, RenderTextureFormat::Default},
    };
    for (const auto& [tf, rtf] : mapped) EXPECT_EQ(Texture2DExtend::Texture2RenderTextureFormat(tf), rtf);
}

TEST_F(GraphicsUtilsTest, DeviceQueriesReadTheProfile) {
    EXPECT_TRUE(SystemUtil::IsSupportTextureFormatASTC());
    Unsupported(TextureFormat::ASTC_12x12);
    EXPECT_TRUE(SystemUtil::IsSupportTextureFormatASTC());  // 12x12 is not asked
    Unsupported(TextureFormat::ASTC_10x10);
    EXPECT_FALSE(SystemUtil::IsSupportTextureFormatASTC());

    EXPECT_TRUE(SystemUtil::IsSupportTextureFormat(static_cast<int>(TextureFormat::RGBA32)));
    // The query takes a plain integer, so numbers that belong to no texture format must answer
    // false.
    EXPECT_FALSE(SystemUtil::IsSupportTextureFormat(-1));
    EXPECT_FALSE(SystemUtil::IsSupportTextureFormat(1000));
    Caps().copyTextureSupport = static_cast<unsigned>(engine::CopyTextureSupport::Basic);
    EXPECT_TRUE(SystemUtil::IsSupportTextureCopy(engine::CopyTextureSupport::Basic));
    EXPECT_FALSE(SystemUtil::IsSupportTextureCopy(engine::CopyTextureSupport::RTToTexture));
    EXPECT_TRUE(SystemUtil::IsSupportTextureCopy(16u | 1u));  // any one of them
    Caps().supportsInstancing = false;
    EXPECT_FALSE(SystemUtil::IsSupportGPUInstancing());

    // Depth and shadow formats pass whatever the profile says.
    Caps().SetUsages(GraphicsFormat::DepthAuto, 0);
    EXPECT_TRUE(SystemUtil::IsSupportGraphicsFormat(RenderTextureFormat::Depth, engine::FormatUsage::Render));
    // Render is the one usage left, which is enough for the plain question but not when either of
    // the two extra flags is set.
    Caps().SetUsages(GraphicsFormat::R16G16_SFloat, static_cast<unsigned>(engine::FormatUsage::Render));
    EXPECT_TRUE(SystemUtil::IsSupportRenderTextureFormat(RenderTextureFormat::RGHalf, false, false));
    EXPECT_FALSE(SystemUtil::IsSupportRenderTextureFormat(RenderTextureFormat::RGHalf, true, false));
    EXPECT_FALSE(SystemUtil::IsSupportRenderTextureFormat(RenderTextureFormat::RGHalf, false, true));

    // The engine's class is spelled out in full because the unqualified name here means the one in
    // kelm::render.
    engine::QualitySettings::set_globalTextureMipmapLimit(2);
    engine::QualitySettings::set_streamingMipmapsActive(true);
    engine::QualitySettings::set_anisotropicFiltering(engine::AnisotropicFiltering::ForceEnable);
    // Init takes over the engine's limit of 2, switches mipmap streaming off and lowers forced
    // anisotropic filtering to Enable.
    QualitySettings::Init();
    EXPECT_EQ(QualitySettings::masterTextureLimit, 2);
    EXPECT_FALSE(engine::QualitySettings::streamingMipmapsActive());
    EXPECT_EQ(engine::QualitySettings::anisotropicFiltering(), engine::AnisotropicFiltering::Enable);
    QualitySettings::SetBaseTextureLevel(0);
    // Asking for level 0 leaves the reported level at 2, the limit read by Init.
    EXPECT_EQ(QualitySettings::GetBaseTextureLevel(), 2);
}

TEST_F(GraphicsUtilsTest, ACloneTakesSizeChainAndSamplerButNoPixels) {
    Texture2D* lm = MakeTexture("Lightmap-0_comp_light", 8, 4, 0.2f, TextureFormat::RGB24, true);
    // The settings from here on are deliberately unusual, so a clone left at default values would
    // be noticed.
    lm->wrapMode = engine::TextureWrapMode::Clamp;
    lm->filterMode = engine::FilterMode::Trilinear;
    lm->anisoLevel = 4;
    lm->mipMapBias = -0.5f;
    lm->ignoreMipmapLimit = true;
    lm->minimumMipmapLevel = 1;
    lm->requestedMipmapLevel = 2;
    const int before = Texture2DExtend::LiveCloneCount();
    auto clone = Texture2DExtend::NewOne(lm, true);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Lightmap-0_comp_light_inst");
    // The true passed to NewOne asks for a format the device can copy, so RGB24 becomes RGBA4444;
    // with false, further down, the source format is kept.
    EXPECT_EQ(clone->format(), TextureFormat::RGBA4444);
    EXPECT_EQ(clone->width(), 8);
    EXPECT_EQ(clone->mipmapCount(), lm->mipmapCount());
    EXPECT_EQ(clone->wrapMode, engine::TextureWrapMode::Clamp);
    EXPECT_EQ(clone->filterMode, engine::FilterMode::Trilinear);
    EXPECT_EQ(clone->anisoLevel, 4);
    EXPECT_EQ(clone->mipMapBias, -0.5f);
    EXPECT_TRUE(clone->ignoreMipmapLimit);
    EXPECT_EQ(clone->minimumMipmapLevel, 1);
    EXPECT_EQ(clone->requestedMipmapLevel, 2);
    EXPECT_EQ(clone->GetPixel(3, 3), Color::clear());
    EXPECT_EQ(Texture2DExtend::NewOne(lm, false)->format(), TextureFormat::RGB24);
    // The clone made on the line above was a temporary and died at the end of its statement, so
    // just the named one is counted.
    EXPECT_EQ(Texture2DExtend::LiveCloneCount(), before + 1);
    clone.reset();
    EXPECT_EQ(Texture2DExtend::LiveCloneCount(), before);

    test::LogCapture log;
    // A texture without any texels is refused in the same way as a null one: one error and a null
    // result.
    Texture2D empty(0, 0);
    EXPECT_EQ(Texture2DExtend::NewOne(nullptr, true), nullptr);
    EXPECT_EQ(Texture2DExtend::NewOne(&empty, true), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Texture2DExtend.NewOne"), 2u);
}

TEST_F(GraphicsUtilsTest, BlendedTexelsMatchALerpWithinTheCloneFormatsPrecision) {
    const struct {
        const char* what;
        bool no4444;
        float tolerance;
    } cases[] = {{"RGBA4444 clone", false, 0.5f / 15 + 1e-4f}, {"RGBA32 clone", true, 1.0f / 255 + 1e-4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes format changes left in the profile, so a case starts with full support before it
        // removes the two 4444 formats.
        engine::SystemInfo::Reset();
        if (c.no4444) {
            Unsupported(TextureFormat::RGBA4444);
            Unsupported(TextureFormat::ARGB4444);
        }
        Texture2D* source = MakeTexture("a", 16, 8, 0.1f, TextureFormat::RGBA32, true);
        Texture2D* target = MakeTexture("b", 16, 8, 0.7f, TextureFormat::RGBA32, true);
        // Cloned after the profile is set, since the clone's format is chosen at this moment.
        auto self = Texture2DExtend::NewOne(target, true);
        const int active = engine::RenderTexture::temporaryActiveCount();
        ASSERT_TRUE(Texture2DExtend::BlendValueTo(self.get(), source, target, blendMat.get(), 0.35f));
        // The temporary render texture must be back in the pool once the blend returns.
        EXPECT_EQ(engine::RenderTexture::temporaryActiveCount(), active);
        // The material is left holding the last target and weight; they are not cleared after the
        // blend.
        EXPECT_EQ(blendMat->GetTexture(Texture2DExtend::BlendTexID), target);
        EXPECT_EQ(blendMat->GetFloat(Texture2DExtend::BlendValueID), 0.35f);
        ExpectBlend(*self, 0, *source, 0, *target, 0.35f, c.tolerance);
        // Lower levels come from the render's own box-filtered mips.
        ExpectBlend(*self, 2, *source, 2, *target, 0.35f, 2 * c.tolerance + 2.0f / 255);
    }
}

TEST_F(GraphicsUtilsTest, UnderMipLimitOneA256TextureRendersAt128AndCopiesLevelsZeroToSeven) {
    engine::SystemInfo::Reset();
    Unsupported(TextureFormat::RGBA4444);
    Unsupported(TextureFormat::ARGB4444);
    Texture2D* source = MakeTexture("a", 256, 256, 0.1f, TextureFormat::RGBA32, true);
    Texture2D* target = MakeTexture("b", 256, 256, 0.7f, TextureFormat::RGBA32, true);
    // 256 halves down to 1 in nine levels, 0 to 8.
    ASSERT_EQ(target->mipmapCount(), 9);
    auto self = Texture2DExtend::NewOne(target, true);
    // Set after the textures and the clone exist; from here their largest level is no longer
    // resident.
    engine::QualitySettings::set_globalTextureMipmapLimit(1);
    engine::Graphics::ResetStats();
    ASSERT_TRUE(Texture2DExtend::BlendValueTo(self.get(), source, target, blendMat.get(), 0.5f));
    // The render is 256 >> 1 = 128 wide and has eight levels, 128 down to 1, copied one by one. No
    // whole-texture copy may take place.
    EXPECT_EQ(engine::Graphics::stats().regionCopies, 8);
    EXPECT_EQ(engine::Graphics::stats().copies, 0);
    // The render took the resident level 0 of both (stored level 1, 128x128); level m of it
    // went to resident level m of self, which is stored level m + 1.
    ExpectBlend(*self, 1, *source, 1, *target, 0.5f, 1.0f / 255 + 1e-4f);
    // Lower levels allow more error, because averaging in the render's own mips rounds again at
    // each level.
    ExpectBlend(*self, 4, *source, 4, *target, 0.5f, 3.0f / 255);
    EXPECT_EQ(self->GetPixel(200, 200, 0), Color::clear());  // the dropped level is not written
    // The 128x128 render went back to the pool.
    engine::RenderTexture* again =
        engine::RenderTexture::GetTemporary({128, 128, RenderTextureFormat::ARGB32, 0, true, true});
    EXPECT_EQ(again->width(), 128);
    EXPECT_NE(again->GetPixel(0, 0), Color::clear());  // the blend's texels were left in it
    // Handed back so that the pool's active count is right for later tests.
    engine::RenderTexture::ReleaseTemporary(again);
}

TEST_F(GraphicsUtilsTest, TheMipLimitAppliesEvenToTexturesThatIgnoreIt) {
    // Kept as the blend has it: the render shrinks by the limit whatever the flag, and the
    // copies land in the lower-left corner of each level of a clone that keeps its chain whole.
    Texture2D* source = MakeTexture("a", 8, 8, 0.1f, TextureFormat::RGBA32, true);
    Texture2D* target = MakeTexture("b", 8, 8, 0.7f, TextureFormat::RGBA32, true);
    // Set on both textures before cloning, because NewOne copies the flag to the clone.
    source->ignoreMipmapLimit = target->ignoreMipmapLimit = true;
    auto self = Texture2DExtend::NewOne(target, true);
    ASSERT_TRUE(self->ignoreMipmapLimit);
    engine::QualitySettings::set_globalTextureMipmapLimit(1);
    engine::Graphics::ResetStats();
    ASSERT_TRUE(Texture2DExtend::BlendValueTo(self.get(), source, target, blendMat.get(), 1.0f));
    // The limit of 1 shrinks the 8 x 8 render to 4 x 4, which has the levels 4, 2 and 1.
    EXPECT_EQ(engine::Graphics::stats().regionCopies, 3);  // levels 0 to 2 of the 4x4 render
    EXPECT_NE(self->GetPixel(0, 0, 0), Color::clear());
    // The last texel inside the copied corner; the two checks after it lie just past the diagonal
    // and on the bottom edge beyond it.
    EXPECT_NE(self->GetPixel(3, 3, 0), Color::clear());
    EXPECT_EQ(self->GetPixel(4, 4, 0), Color::clear());  // outside the 4x4 corner
    EXPECT_EQ(self->GetPixel(7, 0, 0), Color::clear());
}

TEST_F(GraphicsUtilsTest, TheMipLimitIsAShiftTakenModulo32) {
    // 4x4 with 3 levels: a limit of 34 shifts by 2, as 2 does; 32 shifts by 0, so the 4x4 render
    // does not fit the one resident 1x1 level and the copy is refused.
    const struct {
        int limit;
        bool blended;
    } cases[] = {{2, true}, {34, true}, {32, false}};
    // Traced for 34: 34 modulo 32 is 2 and 4 >> 2 is 1, so a 1x1 render is copied into the 1x1
    // resident level.
    for (const auto& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        Texture2D* source = MakeTexture("a", 4, 4, 0.1f, TextureFormat::RGBA32, true);
        Texture2D* target = MakeTexture("b", 4, 4, 0.7f, TextureFormat::RGBA32, true);
        auto self = Texture2DExtend::NewOne(target, true);
        engine::QualitySettings::set_globalTextureMipmapLimit(c.limit);
        const int active = engine::RenderTexture::temporaryActiveCount();
        test::LogCapture log;
        EXPECT_EQ(Texture2DExtend::BlendValueTo(self.get(), source, target, blendMat.get(), 1.0f), c.blended);
        // Also holds when the copy is refused, so the failing path gives its render texture back
        // too.
        EXPECT_EQ(engine::RenderTexture::temporaryActiveCount(), active);  // given back either way
        if (c.blended) {
            // With a weight of 1 the result is the target itself, read at stored level 2, the one
            // level still resident. The tolerance is half a 4-bit step, as the clone is RGBA4444.
            EXPECT_NEAR(self->GetPixel(0, 0, 2).g, target->GetPixel(0, 0, 2).g, 0.5f / 15 + 1e-4f);
        } else {
            EXPECT_EQ(log.Count(LogLevel::Error, "the 4x4 region at (0, 0) is not inside the 1x1 destination level"),
                      1u);
        }
        // Restores the limit before the next round creates and clones its textures.
        engine::QualitySettings::Reset();
    }
}

TEST_F(GraphicsUtilsTest, ABlendWithoutMaterialOrTexturesDoesNothingAndSaysSo) {
    Texture2D* source = MakeTexture("a", 4, 4, 0.1f);
    Texture2D* target = MakeTexture("b", 4, 4, 0.7f);
    auto self = Texture2DExtend::NewOne(target, true);
    // A material that exists but whose shader name has no blit program behind it, so this failure
    // is a different one from passing no material.
    engine::Material noProgram("Custom/NoSuchBlend");
    const int active = engine::RenderTexture::temporaryActiveCount();
    test::LogCapture log;
    // Three calls with one thing wrong in each, so the counts below tie each message to its own
    // cause.
    EXPECT_FALSE(Texture2DExtend::BlendValueTo(self.get(), source, target, nullptr, 0.5f));
    EXPECT_FALSE(Texture2DExtend::BlendValueTo(self.get(), nullptr, target, blendMat.get(), 0.5f));
    EXPECT_FALSE(Texture2DExtend::BlendValueTo(self.get(), source, target, &noProgram, 0.5f));
    EXPECT_EQ(log.Count(LogLevel::Error, "no blend material"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "a texture is missing"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "no blit program for shader Custom/NoSuchBlend"), 1u);
    EXPECT_EQ(engine::RenderTexture::temporaryActiveCount(), active);
    // The clone is still blank, so none of the failed blends wrote to it.
    EXPECT_EQ(self->GetPixel(1, 1), Color::clear());

    // The two textures differ in their pixel values, which play no part in the answer; size,
    // format and mip count must agree.
    EXPECT_TRUE(Texture2DExtend::IsCanBlendTo(source, target));
    Texture2D* other = MakeTexture("c", 4, 4, 0.7f, TextureFormat::RGBA32, true);
    Texture2D* rgb = MakeTexture("d", 4, 4, 0.7f, TextureFormat::RGB24);
    Texture2D* wide = MakeTexture("e", 8, 4, 0.7f);
    EXPECT_FALSE(Texture2DExtend::IsCanBlendTo(source, other));  // mip count
    EXPECT_FALSE(Texture2DExtend::IsCanBlendTo(source, rgb));    // format
    EXPECT_FALSE(Texture2DExtend::IsCanBlendTo(source, wide));   // size
    EXPECT_FALSE(Texture2DExtend::IsCanBlendTo(source, nullptr));
}

}  // namespace
}  // namespace kelm::render
