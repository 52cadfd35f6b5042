#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/assets/SerializedField.h"
#include "engine/content/AssetBundle.h"
#include "engine/render/Light.h"
#include "engine/render/LightProbes.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/WorldFixture.h"

namespace kelm::engine {
namespace {

class LightAndProbesTest : public test::WorldTest {
protected:
    ~LightAndProbesTest() override { AssetBundle::UnloadAllAssetBundles(true); }
};

TEST_F(LightAndProbesTest, ALightReadsItsBakingOutputFromContent) {
    auto* light = Make("sun")->AddComponent<Light>();
    const auto json = nlohmann::json::parse(R"({"isBaked": true, "lightmapBakeType": "Mixed",
        "mixedLightingMode": "Shadowmask", "occlusionMaskChannel": 2, "probeOcclusionLightIndex": 1})");
    EXPECT_TRUE(light->SetSerializedField("bakingOutput", SerializedValue(json, nullptr, "test")));
    const LightBakingOutput expected{1, 2, LightmapBakeType::Mixed, MixedLightingMode::Shadowmask, true};
    EXPECT_EQ(light->bakingOutput(), expected);

    const char* bad[] = {R"({"lightmapBakeType": "Sometimes"})", R"({"isBaked": 1})",
                         R"({"occlusionMaskChannel": 1.5})", R"([1])"};
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        test::LogCapture log;
        const auto v = nlohmann::json::parse(b);
        EXPECT_TRUE(light->SetSerializedField("bakingOutput", SerializedValue(v, nullptr, "test: bakingOutput")));
        EXPECT_EQ(log.Count(LogLevel::Warning, "test: bakingOutput"), 1u);
        EXPECT_EQ(light->bakingOutput(), expected);
    }
}

TEST_F(LightAndProbesTest, ProbeSetsLoadFromTheirBundleEntry) {
    std::string coefficients = "[";
    for (int i = 0; i < 27; ++i) coefficients += (i ? ", " : "") + std::to_string(i);
    coefficients += "]";
    test::TempDir dir;
    const std::string path = dir / "lp.bundle";
    const std::string good = R"({"positions": [[0, 0, 0], [1, 2, 3]], "cellCount": 1, "coefficients": [)" +
                             coefficients + ", " + coefficients + "]}";
    ASSERT_TRUE(WriteBundleFile(
        path, "lp", {},
        {{"lightprobes/day", test::ToBytes(good)},
         {"lightprobes/plain", test::ToBytes(R"({"positions": [[0, 0, 0]]})")},
         {"lightprobes/nopos", test::ToBytes(R"({"cellCount": 1})")},
         {"lightprobes/short", test::ToBytes(R"({"positions": [[0, 0, 0]], "coefficients": [[1, 2]]})")},
         {"lightprobes/count", test::ToBytes(R"({"positions": [[0, 0, 0]], "coefficients": []})")},
         {"lightprobes/cells", test::ToBytes(R"({"positions": [], "cellCount": -1})")}}));
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);
    auto* day = b->LoadAsset<LightProbes>(AssetKind::LightProbes, "day");
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->count(), 2);
    EXPECT_EQ(day->cellCount(), 1);
    EXPECT_EQ(day->positions()[1], Vector3(1, 2, 3));
    EXPECT_EQ(day->bakedProbes()[1].Get(2, 8), 26.0f);
    auto* plain = b->LoadAsset<LightProbes>(AssetKind::LightProbes, "plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->bakedProbes()[0], SphericalHarmonicsL2{});

    const std::pair<const char*, const char*> refused[] = {{"nopos", "\"positions\" must be a list"},
                                                           {"short", "coefficients[0] must be 27 finite numbers"},
                                                           {"count", "one set per probe (1)"},
                                                           {"cells", "\"cellCount\" must be a non-negative"}};
    for (const auto& [name, why] : refused) {
        SCOPED_TRACE(name);
        test::LogCapture log;
        EXPECT_EQ(b->LoadAsset(AssetKind::LightProbes, name), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warning, why), 1u);
    }
}

TEST_F(LightAndProbesTest, OneProbeIsSetInPlaceAndADuplicateIsDestroyedThroughTheWorld) {
    LightProbes probes({{0, 0, 0}, {1, 0, 0}}, 1, "lp");
    SphericalHarmonicsL2 sh;
    sh.data()[26] = 4.0f;
    EXPECT_TRUE(probes.SetBakedProbe(1, sh));
    EXPECT_EQ(probes.bakedProbes()[1].Get(2, 8), 4.0f);
    test::LogCapture log;
    EXPECT_FALSE(probes.SetBakedProbe(2, sh));
    EXPECT_EQ(log.Count(LogLevel::Warning, "no probe 2 of 2"), 1u);

    Ref<LightProbes> copy(world->Adopt(probes.Duplicate()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "lp");
    Destroy(copy.Get());
    Step();
    EXPECT_FALSE(copy);
}

}  // namespace
}  // namespace kelm::engine
