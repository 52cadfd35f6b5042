#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/render/LightProbes.h"
#include "engine/render/LightmapSettings.h"
#include "support/LogCapture.h"

namespace kelm::engine {
namespace {

class LightmapSettingsTest : public ::testing::Test {
protected:
    ~LightmapSettingsTest() override { LightmapSettings::Reset(); }
};

TEST_F(LightmapSettingsTest, HoldsTheArrayModeAndProbesAndTheCallerKeepsACopy) {
    auto color = std::make_unique<Texture2D>(4, 4);
    auto dir = std::make_unique<Texture2D>(4, 4);
    LightmapData slot;
    slot.set_lightmapColor(color.get());
    slot.set_lightmapDir(dir.get());
    LightmapSettings::set_lightmaps({slot, LightmapData{}});
    LightmapSettings::set_lightmapsMode(LightmapsMode::CombinedDirectional);
    LightProbes probes({{0, 0, 0}, {1, 0, 0}}, 1, "probes");
    LightmapSettings::set_lightProbes(&probes);

    auto maps = LightmapSettings::lightmaps();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].lightmapColor(), color.get());
    EXPECT_EQ(maps[0].lightmapDir(), dir.get());
    EXPECT_EQ(maps[0].shadowMask(), nullptr);
    EXPECT_EQ(maps[1].lightmapColor(), nullptr);
    maps.pop_back();
    EXPECT_EQ(LightmapSettings::lightmaps().size(), 2u);
    EXPECT_EQ(LightmapSettings::lightmapsMode(), LightmapsMode::CombinedDirectional);
    EXPECT_EQ(LightmapSettings::lightProbes(), &probes);

    // A destroyed texture reads as an empty slot rather than a dangling one.
    color.reset();
    EXPECT_EQ(LightmapSettings::lightmaps()[0].lightmapColor(), nullptr);

    LightmapSettings::Reset();
    EXPECT_TRUE(LightmapSettings::lightmaps().empty());
    EXPECT_EQ(LightmapSettings::lightmapsMode(), LightmapsMode::NonDirectional);
    EXPECT_EQ(LightmapSettings::lightProbes(), nullptr);
}

TEST_F(LightmapSettingsTest, ProbesDuplicateIndependentlyAndRefuseAMismatchedCoefficientList) {
    auto probes = std::make_unique<LightProbes>(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, 2, "lp");
    SphericalHarmonicsL2 sh;
    sh.Set(1, 4, 0.5f);
    ASSERT_TRUE(probes->set_bakedProbes({sh, sh, sh}));
    EXPECT_EQ(probes->count(), 3);
    EXPECT_EQ(probes->cellCount(), 2);

    auto copy = probes->Duplicate();
    EXPECT_NE(copy->GetInstanceID(), probes->GetInstanceID());
    EXPECT_EQ(copy->bakedProbes(), probes->bakedProbes());
    sh.Set(1, 4, 2.0f);
    copy->set_bakedProbes({sh, sh, sh});
    EXPECT_EQ(probes->bakedProbes()[0].Get(1, 4), 0.5f);

    test::LogCapture log;
    EXPECT_FALSE(probes->set_bakedProbes({sh}));
    EXPECT_TRUE(log.Contains("LightProbes 'lp': 1 coefficient sets for 3 probes"));
    EXPECT_EQ(probes->bakedProbes().size(), 3u);

    LightmapSettings::set_lightProbes(probes.get());
    probes.reset();
    EXPECT_EQ(LightmapSettings::lightProbes(), nullptr);
}

TEST_F(LightmapSettingsTest, CoefficientsOutOfRangeWarnAndChangeNothing) {
    SphericalHarmonicsL2 sh;
    test::LogCapture log;
    const int bad[][2] = {{-1, 0}, {3, 0}, {0, -1}, {0, 9}};
    for (const auto& b : bad) {
        sh.Set(b[0], b[1], 1.0f);
        EXPECT_EQ(sh.Get(b[0], b[1]), 0.0f);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "out of range"), 8u);
    EXPECT_EQ(sh, SphericalHarmonicsL2{});
}

}  // namespace
}  // namespace kelm::engine
