/*
 * Checks the capability table that SystemInfo answers from, the fallback from an unsupported
 * format to a compatible one, and the name and layout mappings of the format enums. The table is
 * shared static state: tests lower support by editing it through Caps() and then ask through
 * SystemInfo's static queries. The fixture restores both SystemInfo and QualitySettings when a
 * test ends, so an edit doesn't reach the next one. The name checks edit nothing and therefore use
 * a plain TEST.
 */
#include <gtest/gtest.h>

#include "engine/device/QualitySettings.h"
#include "engine/device/SystemInfo.h"

namespace kelm::engine {
namespace {

class GraphicsCapabilitiesTest : public ::testing::Test {
protected:
    ~GraphicsCapabilitiesTest() override {
        SystemInfo::Reset();
        QualitySettings::Reset();
    }
    // Has to return a reference: with a copy, the SetUsages calls below would change nothing that
    // the SystemInfo queries read.
    static GraphicsCapabilities& Caps() { return SystemInfo::Values().graphics; }
};

TEST_F(GraphicsCapabilitiesTest, TheHeadlessProfileSupportsWhatEachFormatCanDo) {
    EXPECT_TRUE(SystemInfo::SupportsTextureFormat(TextureFormat::ASTC_12x12));
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::ARGB4444));
    EXPECT_TRUE(SystemInfo::SupportsBlendingOnRenderTextureFormat(RenderTextureFormat::RGB111110Float));
    EXPECT_TRUE(SystemInfo::SupportsRandomWriteOnRenderTextureFormat(RenderTextureFormat::RFloat));
    EXPECT_FALSE(SystemInfo::IsFormatSupported(GraphicsFormat::RGBA_ETC2_UNorm, FormatUsage::Render));
    EXPECT_TRUE(SystemInfo::IsFormatSupported(GraphicsFormat::DepthAuto, FormatUsage::Render));
    EXPECT_FALSE(SystemInfo::IsFormatSupported(GraphicsFormat::None, FormatUsage::Sample));
    EXPECT_EQ(SystemInfo::copyTextureSupport(), kAllCopyTextureSupport);
    EXPECT_TRUE(SystemInfo::supportsInstancing());
}

TEST_F(GraphicsCapabilitiesTest, CompatibleFormatsFallBackByFamily) {
    // SetUsages takes a mask of FormatUsage bits. Passing Sample alone leaves the format unusable
    // for Render, and 0 leaves it unusable for everything.
    Caps().SetUsages(GraphicsFormat::R4G4B4A4_UNormPack16, static_cast<unsigned>(FormatUsage::Sample));
    Caps().SetUsages(GraphicsFormat::R16G16_SFloat, 0);
    Caps().SetUsages(GraphicsFormat::R16G16B16A16_SFloat, static_cast<unsigned>(FormatUsage::Sample));
    // The float rows show a search of more than one step. For Sample, R16G16 is emptied, so the
    // answer is R16G16B16A16, which still samples. For Render that one is ruled out too, and the
    // search ends at R32G32B32A32.
    const struct {
        GraphicsFormat format;
        FormatUsage usage;
        GraphicsFormat expected;
    } cases[] = {
        {GraphicsFormat::R4G4B4A4_UNormPack16, FormatUsage::Sample, GraphicsFormat::R4G4B4A4_UNormPack16},
        {GraphicsFormat::R4G4B4A4_UNormPack16, FormatUsage::Render, GraphicsFormat::R8G8B8A8_UNorm},
        {GraphicsFormat::R16G16_SFloat, FormatUsage::Sample, GraphicsFormat::R16G16B16A16_SFloat},
        {GraphicsFormat::R16G16_SFloat, FormatUsage::Render, GraphicsFormat::R32G32B32A32_SFloat},
        {GraphicsFormat::RGB_ETC2_UNorm, FormatUsage::Render, GraphicsFormat::R8G8B8A8_UNorm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GraphicsFormatUtility::Name(c.format));
        EXPECT_EQ(SystemInfo::GetCompatibleFormat(c.format, c.usage), c.expected);
    }
    // With the last fallback of this family emptied as well, the answer is None, not a format that
    // lacks the usage.
    Caps().SetUsages(GraphicsFormat::R8G8B8A8_UNorm, 0);
    EXPECT_EQ(SystemInfo::GetCompatibleFormat(GraphicsFormat::R4G4B4A4_UNormPack16, FormatUsage::Render),
              GraphicsFormat::None);
}

TEST_F(GraphicsCapabilitiesTest, ResetRestoresTheProfileAndTheQualitySettings) {
    // Each value is moved off its default first, since a Reset that did nothing would otherwise
    // pass the checks below.
    Caps().copyTextureSupport = static_cast<unsigned>(CopyTextureSupport::Basic);
    Caps().supportsInstancing = false;
    Caps().SetUsages(GraphicsFormat::R8_UNorm, 0);
    QualitySettings::set_globalTextureMipmapLimit(2);
    QualitySettings::set_anisotropicFiltering(AnisotropicFiltering::ForceEnable);
    QualitySettings::set_streamingMipmapsActive(true);
    SystemInfo::Reset();
    QualitySettings::Reset();
    EXPECT_EQ(SystemInfo::copyTextureSupport(), kAllCopyTextureSupport);
    EXPECT_TRUE(SystemInfo::supportsInstancing());
    EXPECT_TRUE(SystemInfo::SupportsTextureFormat(TextureFormat::R8));
    EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 0);
    EXPECT_EQ(QualitySettings::anisotropicFiltering(), AnisotropicFiltering::Enable);
    EXPECT_FALSE(QualitySettings::streamingMipmapsActive());
}

TEST(GraphicsFormatNames, RoundTripAndMapToTheirLayouts) {
    // The cast relies on the values running from 0 to the count without gaps. A format added to
    // the enum needs a name that parses back and a graphics format other than None.
    for (int i = 0; i < kTextureFormatCount; ++i) {
        const auto f = static_cast<TextureFormat>(i);
        EXPECT_EQ(GraphicsFormatUtility::ParseTextureFormat(GraphicsFormatUtility::Name(f)), f);
        EXPECT_NE(GraphicsFormatUtility::GetGraphicsFormat(f), GraphicsFormat::None);
    }
    for (int i = 0; i < kRenderTextureFormatCount; ++i) {
        const auto f = static_cast<RenderTextureFormat>(i);
        EXPECT_EQ(GraphicsFormatUtility::ParseRenderTextureFormat(GraphicsFormatUtility::Name(f)), f);
    }
    // Valid values are 0 to count - 1, so these are the nearest ones outside at either end.
    EXPECT_EQ(GraphicsFormatUtility::TextureFormatFromInt(-1), std::nullopt);
    EXPECT_EQ(GraphicsFormatUtility::TextureFormatFromInt(kTextureFormatCount), std::nullopt);
    EXPECT_EQ(GraphicsFormatUtility::GetGraphicsFormat(RenderTextureFormat::Default), GraphicsFormat::R8G8B8A8_UNorm);
    EXPECT_EQ(GraphicsFormatUtility::GetGraphicsFormat(RenderTextureFormat::Shadowmap), GraphicsFormat::ShadowAuto);
}

}  // namespace
}  // namespace kelm::engine
