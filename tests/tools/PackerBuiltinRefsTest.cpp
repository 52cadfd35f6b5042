#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "kelm-pack/Packer.h"
#include "resources/ResMgr.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace kelm {
namespace {

TEST(PackerBuiltinRefs, BuiltinAssetsFindEachOtherFirstAndBundleAssetsOtherwise) {
    test::TempDir project, out;
    project.Write("version.txt", "1.0.0");
    project.Write("BundleResources/Materials/Blend.mat", R"({"shader": "Kelm/TextureBlend"})");
    project.Write("BundleResources/LightMap/Day.png", test::SolidPng(2, 2, {1, 2, 3, 255}));  // shadowed
    project.Write("Resources/LightMap/Day.png", test::SolidPng(2, 2, {9, 9, 9, 255}));
    project.Write("Resources/LightMap/Day.lightprobes", R"({"positions": [[0, 0, 0]]})");
    project.Write("Resources/LightMap/LightMapRecord.asset", R"({"class": "LightMapRecord", "fields": {
        "blendMat": {"$asset": "Materials/Blend.mat"},
        "configs": {"keys": [1], "values": [{"lightProbes": {"$asset": "LightMap/Day.lightprobes"},
                                             "lightmaps": [{"lightmapColor": {"$asset": "LightMap/Day.png"}}]}]}}})");
    auto r = tools::Packer::Build(project.path(), out.path(), {});
    ASSERT_TRUE(r.ok) << r.error;

    engine::AssetBundle* builtin = engine::AssetBundle::LoadFromFile(out / engine::Resources::kBundleFile, 0);
    ASSERT_NE(builtin, nullptr);
    auto bytes = builtin->ReadEntry("data/lightmap/lightmaprecord");
    ASSERT_TRUE(bytes);
    const auto fields = nlohmann::json::parse(bytes->begin(), bytes->end())["fields"];
    using nlohmann::json;
    EXPECT_EQ(fields["blendMat"]["$asset"],
              json::array({resources::ResMgr::GetBundleName("Materials/Blend.mat"), "material", "blend"}));
    const auto& config = fields["configs"]["values"][0];
    EXPECT_EQ(config["lightProbes"]["$asset"], json::array({"resources", "lightprobes", "lightmap/day"}));
    EXPECT_EQ(config["lightmaps"][0]["lightmapColor"]["$asset"], json::array({"resources", "texture", "lightmap/day"}));
    builtin->Unload(true);

    // The other way round stays closed: bundles cannot depend on the built-in resources.
    project.Write("BundleResources/Data/Uses.asset",
                  R"({"class": "X", "fields": {"p": {"$asset": "LightMap/Day.lightprobes"}}})");
    test::TempDir out2;
    auto refused = tools::Packer::Build(project.path(), out2.path(), {});
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("reference to a missing asset: LightMap/Day.lightprobes"), std::string::npos)
        << refused.error;
}

}  // namespace
}  // namespace kelm
