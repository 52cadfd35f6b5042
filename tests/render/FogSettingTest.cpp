/*
 * Loads a fog asset from named fields, lets a controller apply it on start and reads the result
 * back from the global render settings. The settings are shared by the whole process, so they are
 * reset before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/RenderSettings.h"
#include "render/FogSettingAsset.h"
#include "render/FogSettingController.h"
#include "support/WorldFixture.h"

namespace kelm::render {
namespace {

using engine::RenderSettings;

class FogSettingTest : public test::WorldTest {
protected:
    void SetUp() override { RenderSettings::Reset(); }
    void TearDown() override { RenderSettings::Reset(); }
};

TEST_F(FogSettingTest, TheAssetIsAppliedWhenTheControllerStartsButNotItsMode) {
    std::string error;
    // Fields that are not given keep the asset's defaults, as fogEndDistance does with 250.
    auto asset = FogSettingAsset::FromFields(
        "Fog", {{"fogColor", {0.2, 0.4, 0.6, 1}}, {"fogMode", "Exponential"}, {"fogStartDistance", 10}}, &error);
    ASSERT_NE(asset, nullptr) << error;
    auto* fogAsset = static_cast<FogSettingAsset*>(asset.get());
    EXPECT_EQ(fogAsset->fogMode, engine::FogMode::Exponential);
    EXPECT_FLOAT_EQ(fogAsset->fogEndDistance, 250.0f);  // default kept

    auto* controller = Make("Fog")->AddComponent<FogSettingController>();
    // The controller gets a reference, while the local asset pointer keeps ownership and so must
    // outlive the frames run here.
    controller->fogSettingConfig = engine::Ref<FogSettingAsset>(fogAsset);
    Step();
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_FLOAT_EQ(RenderSettings::fogColor().b, 0.6f);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.01f);
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance(), 10.0f);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 250.0f);
    // The asset asks for Exponential and the settings still end up ExponentialSquared: the mode is
    // the one field checked here that is not taken over.
    EXPECT_EQ(RenderSettings::fogMode(), engine::FogMode::ExponentialSquared);

    controller->EnableFog(false);
    EXPECT_FALSE(RenderSettings::fog());
    controller->EnableFog(true);
    // With no asset set, ChangeFogSetting switches off the fog that the line above had just turned
    // on.
    controller->fogSettingConfig = {};
    controller->ChangeFogSetting();
    EXPECT_FALSE(RenderSettings::fog());
}

TEST_F(FogSettingTest, AnUnknownFogModeRefusesTheAsset) {
    std::string error;
    EXPECT_EQ(FogSettingAsset::FromFields("Fog", {{"fogMode", "Dense"}}, &error), nullptr);
    // The error text names the offending field.
    EXPECT_NE(error.find("fogMode"), std::string::npos);
}

}  // namespace
}  // namespace kelm::render
