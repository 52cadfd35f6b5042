// Float and colour arrays on materials: copies are independent and the shared material is
// left alone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Material.h"

namespace kelm::engine {
namespace {

// Reading a name that was never set gives an empty array and must not create the property, which
// is why HasProperty is checked after the reads.
TEST(MaterialArrays, ArraysAreReplacedWholeAndCopiedWithTheMaterial) {
    Material shared(std::string("Overlay"), "shared");
    EXPECT_TRUE(shared.GetFloatArray("TypeList").empty());
    EXPECT_TRUE(shared.GetColorArray("_ColorType").empty());
    EXPECT_FALSE(shared.HasProperty("TypeList"));

    shared.SetFloatArray("TypeList", {1, 2, 3});
    shared.SetColorArray("_ColorType", {Color::red(), Color::green()});
    EXPECT_TRUE(shared.HasProperty("TypeList"));
    EXPECT_TRUE(shared.HasProperty("_ColorType"));

    Material copy(shared);
    // Setting an array replaces it whole: {9} over {1, 2, 3} leaves one element, not {9, 2, 3}.
    // The shared material is read after the copy has changed, so storage held in common would show
    // up here.
    copy.SetFloatArray("TypeList", {9});
    copy.SetColorArray("_ColorType", {Color::blue()});
    EXPECT_EQ(copy.GetFloatArray("TypeList"), std::vector<float>{9});
    EXPECT_EQ(shared.GetFloatArray("TypeList"), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(shared.GetColorArray("_ColorType"), (std::vector<Color>{Color::red(), Color::green()}));
    EXPECT_EQ(copy.GetColorArray("_ColorType"), std::vector<Color>{Color::blue()});
}

}  // namespace
}  // namespace kelm::engine
