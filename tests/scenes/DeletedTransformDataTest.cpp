// The item records: read from a data asset's fields, and checked by kelm-pack as it packs them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "engine/assets/DataAsset.h"
#include "kelm-pack/Packer.h"
#include "scenes/DeletedTransformData.h"
#include "support/TempDir.h"

using namespace kelm;
using scenes::DeletedTransformData;
using scenes::TransformData;

namespace {

// Pastes the records in as raw JSON text, so a test can also pass something that is not a list.
// The text must still be valid JSON, since parse throws otherwise.
nlohmann::json Fields(const std::string& records) {
    return nlohmann::json::parse(R"({"deletedTransforms": )" + records + "}");
}

// The first record sets each field, while the second gives only the id, the lowest 32-bit integer,
// and so shows the defaults: zero position, identity rotation and a scale of one.
TEST(DeletedTransformDataTest, RecordsReadWithTheirDefaults) {
    std::string error;
    auto records = DeletedTransformData::ReadRecords(Fields(R"([
        {"id": 4, "templateName": "Tree", "templatePath": "Assets/BundleResources/Items/Tree.template",
         "sceneObjectName": "Tree_4", "position": [1, 2, 3], "rotation": [0, 0, 0, 2], "scale": [2, 2, 2]},
        {"id": -2147483648}])"),
                                                     &error);
    ASSERT_TRUE(records) << error;
    ASSERT_EQ(records->size(), 2u);
    const TransformData& a = (*records)[0];
    EXPECT_EQ(a.id, 4);
    EXPECT_EQ(a.templateName, "Tree");
    EXPECT_EQ(a.templatePath, "Assets/BundleResources/Items/Tree.template");
    EXPECT_EQ(a.sceneObjectName, "Tree_4");
    EXPECT_EQ(a.position, engine::Vector3(1, 2, 3));
    // The input [0, 0, 0, 2] has length 2, and dividing by it gives [0, 0, 0, 1], the identity.
    EXPECT_EQ(a.rotation, engine::QuaternionIdentity()) << "normalised";
    EXPECT_EQ(a.scale, engine::Vector3(2, 2, 2));
    const TransformData& b = (*records)[1];
    EXPECT_EQ(b.id, -2147483648);
    EXPECT_EQ(b.position, engine::Vector3(0, 0, 0));
    EXPECT_EQ(b.rotation, engine::QuaternionIdentity());
    EXPECT_EQ(b.scale, engine::Vector3(1, 1, 1));

    // No list: no records.
    auto none = DeletedTransformData::ReadRecords(nlohmann::json::object(), &error);
    // Separates an empty list, which is a success, from a refusal, which returns no value at all.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

// Each message must contain the index of the record and, where one applies, the field, so that an
// author can find the bad entry in a long list.
TEST(DeletedTransformDataTest, ABadValueRefusesTheRecordsNamingItsPlace) {
    struct Case {
        const char* records;
        const char* place;
    };
    // Several rows sit just past a limit: 2147483648 is one more than the largest 32-bit integer,
    // and 1e39 is a valid JSON number but too large for a float. A rotation of four zeros has no
    // direction and cannot be normalised.
    for (const Case& c : {Case{R"({})", "deletedTransforms: expected an array"},
                          Case{R"([{"id": 1}, 7])", "deletedTransforms[1]: expected an object"},
                          Case{R"([{"templatePath": "x"}])", "deletedTransforms[0]: a record needs an \"id\""},
                          Case{R"([{"id": 2147483648}])", "deletedTransforms[0].id: expected a 32-bit integer"},
                          Case{R"([{"id": 1.5}])", "deletedTransforms[0].id"},
                          Case{R"([{"id": 1, "sceneObjectName": 3}])", "deletedTransforms[0].sceneObjectName"},
                          Case{R"([{"id": 1, "position": [1, 2]}])", "deletedTransforms[0].position"},
                          Case{R"([{"id": 1, "scale": [1, "2", 3]}])", "deletedTransforms[0].scale"},
                          Case{R"([{"id": 1, "position": [1e39, 0, 0]}])", "deletedTransforms[0].position"},
                          Case{R"([{"id": 1, "rotation": [0, 0, 0]}])", "deletedTransforms[0].rotation"},
                          Case{R"([{"id": 1, "rotation": [0, 0, 0, 0]}])", "non-zero length"}}) {
        // Declared inside the loop so that a message left from an earlier case cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(DeletedTransformData::ReadRecords(Fields(c.records), &error)) << c.records;
        EXPECT_NE(error.find(c.place), std::string::npos) << c.records << " -> " << error;
    }
}

TEST(DeletedTransformDataTest, TheRegistryBuildsTheClassAndRefusesBadRecords) {
    // Create looks the class up by name, so the class is registered first.
    DeletedTransformData::Register();
    std::string error;
    auto asset = engine::DataAssetRegistry::Create("street", "DeletedTransformData",
                                                   Fields(R"([{"id": 1}, {"id": 1, "position": [0, 0, 9]}])"), &error);
    // The pointer only borrows the object; asset keeps ownership and must outlive its use.
    auto* records = dynamic_cast<DeletedTransformData*>(asset.get());
    ASSERT_NE(records, nullptr) << error;
    EXPECT_EQ(records->className(), "DeletedTransformData");
    EXPECT_EQ(records->deletedTransforms().size(), 2u) << "duplicates are kept in list order";
    // A bad record makes Create return null instead of an asset with the remaining records, and
    // the reason is passed on through error.
    EXPECT_EQ(engine::DataAssetRegistry::Create("street", "DeletedTransformData", Fields("[3]"), &error), nullptr);
    EXPECT_NE(error.find("deletedTransforms[0]"), std::string::npos) << error;
}

// The good asset stays in the project for the second build, so that failure can only come from the
// file added in between. One bad record is enough to fail the whole build.
TEST(DeletedTransformDataTest, KelmPackRefusesBadRecordsAndPacksGoodOnes) {
    test::TempDir project, out;
    project.Write(
        "BundleResources/Records/Good.asset",
        R"({"class": "DeletedTransformData", "fields": {"deletedTransforms": [{"id": 1, "position": [0, 0, 5]}]}})");
    auto good = tools::Packer::Build(project.path(), out.path(), {});
    EXPECT_TRUE(good.ok) << good.error;

    project.Write(
        "BundleResources/Records/Bad.asset",
        R"({"class": "DeletedTransformData", "fields": {"deletedTransforms": [{"id": 1}, {"id": 2, "position": [0, 0]}]}})");
    auto bad = tools::Packer::Build(project.path(), out.path(), {});
    EXPECT_FALSE(bad.ok);
    // The packer puts the asset's path in front of the reader's own message. Index 1 is the second
    // record, whose position has two numbers instead of three.
    EXPECT_NE(bad.error.find("Records/Bad.asset: deletedTransforms[1].position"), std::string::npos) << bad.error;
}

}  // namespace
