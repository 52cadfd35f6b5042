// The ground tiles that leap-frog under a camera moving along z.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "scenes/SceneMainLoader.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm;
using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using scenes::SceneMainLoader;

namespace {

// The fixture builds scenes by hand, with no scene file, and the tests read the loader's public
// fields directly to tell a refused set-up from an accepted one.
class GroundTilesTest : public test::WorldTest {
protected:
    // Builds three levels: the tile carries the SceneBoard tag the loader searches by, its child
    // starts static, and the grandchild does not. The name suffixes let a test find each level
    // with GameObject::Find.
    GameObject* Tile(const std::string& name, Vector3 position) {
        GameObject* tile = Make(name);
        tile->set_tag("SceneBoard");
        tile->transform()->set_position(position);
        GameObject* child = Make(name + "_child", tile);
        child->set_isStatic(true);
        Make(name + "_grandchild", child);
        return tile;
    }
    // Only z matters to the tiles. The camera's transform stays reachable through the returned
    // component, so a test can move it after the set-up.
    engine::Camera* MakeCamera(float z) {
        GameObject* go = Make("Camera");
        go->transform()->set_position(Vector3(0, 10, z));
        return go->AddComponent<engine::Camera>();
    }
    SceneMainLoader& Loader() { return *SceneMainLoader::Instance(); }
    static float Z(GameObject* go) { return go->transform()->position().z; }
};

// One row gives the camera and first tile before the frame and both tiles after it. The second
// tile starts at 128 in every row.
struct Slots {
    const char* label;
    float cameraZ;
    float tile1Z;
    float end1Z;
    float end2Z;
    bool moved;  // both tiles were placed (x and y become 0)
};
// gtest prints a parameter through this operator when a case fails; without it the struct would be
// shown as raw bytes. It has to stand in the namespace of Slots to be found.
std::ostream& operator<<(std::ostream& os, const Slots& c) { return os << c.label; }

class GroundSlots : public GroundTilesTest, public ::testing::WithParamInterface<Slots> {};

// Tiles at tile1Z and 128, 128 long.
TEST_P(GroundSlots, TilesEndInTheCameraSlotAndTheNext) {
    // The camera's slot starts at floor(cameraZ / 128) * 128. For 300 that is 2 * 128 = 256, so
    // one tile must end at 256 and the other at 384, whichever way round.
    const Slots& c = GetParam();
    GameObject* tile1 = Tile("A", Vector3(3, 4, c.tile1Z));
    GameObject* tile2 = Tile("B", Vector3(5, 6, 128));
    Loader().InitializeGrounds(MakeCamera(c.cameraZ), 128);
    // An assertion, since without a set-up the step would move nothing and the checks below would
    // fail for a misleading reason.
    ASSERT_TRUE(Loader().initialized);
    Step();
    EXPECT_FLOAT_EQ(Z(tile1), c.end1Z);
    EXPECT_FLOAT_EQ(Z(tile2), c.end2Z);
    // A move puts x and y at 0; a tile left alone keeps them.
    EXPECT_EQ(tile1->transform()->position().x, c.moved ? 0.0f : 3.0f);
    // The x and y checks tell a placed tile from an untouched one even where z stays the same, as
    // for tile 1 in BehindTheOrigin, which begins and ends at 0.
    EXPECT_EQ(tile2->transform()->position().y, c.moved ? 0.0f : 6.0f);
    // Moves clear the children's static flags around them and set them again.
    EXPECT_TRUE(GameObject::Find("A_child")->isStatic());
    // The grandchildren are not checked, because the flag helper reaches direct children only.
    EXPECT_TRUE(GameObject::Find("B_child")->isStatic());
}

// The negative row needs rounding down: floor(-10 / 128) is -1, so the slots are -128 and 0.
// Rounding toward zero would give slot 0 and leave the tiles at 0 and 128. The last two rows
// bracket the tolerance: 0.05 off is left alone, 0.15 off is put back to 0.
INSTANTIATE_TEST_SUITE_P(Cases, GroundSlots,
                         ::testing::Values(Slots{"InPlace", 100, 0, 0, 128, false},
                                           Slots{"OneSlotOn", 130, 0, 128, 256, true},
                                           // both out of place: the second check decides
                                           Slots{"TwoSlotsOn", 300, 0, 384, 256, true},
                                           // tile 1 sits in the next slot; only the second check acts
                                           Slots{"BehindTheOrigin", -10, 0, 0, -128, true},
                                           Slots{"WithinTolerance", 100, 0.05f, 0.05f, 128, false},
                                           Slots{"PastTolerance", 100, 0.15f, 0, 128, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The higher tile is created first, so creation order cannot be what makes the lower one jdby1.
TEST_F(GroundTilesTest, TheLowerTileIsTheFirstAndTheGroundsFollowFromTheCamera) {
    GameObject* high = Tile("High", Vector3(0, 0, 128));
    GameObject* low = Tile("Low", Vector3(0, 0, 0));
    engine::Camera* camera = MakeCamera(0);
    Loader().InitializeGrounds(camera, 128);
    EXPECT_EQ(Loader().jdby1.Get(), low);
    EXPECT_EQ(Loader().jdby2.Get(), high);
    EXPECT_EQ(Loader().groundLength, 128.0f);
    // The camera moves with no second InitializeGrounds, so the loader has to read its position
    // anew in the frame. 130 lies in the slot from 128 to 256.
    camera->transform()->set_position(Vector3(0, 0, 130));
    Step();
    EXPECT_FLOAT_EQ(Z(low), 128);
    EXPECT_FLOAT_EQ(Z(high), 256);
}

// A reset is only requested by the call and carried out in the next frame; needReset holds the
// request in between.
TEST_F(GroundTilesTest, ResetRestoresTheStartPositionsOnlyWhileFollowing) {
    GameObject* tile1 = Tile("A", Vector3(3, 4, 0));
    GameObject* tile2 = Tile("B", Vector3(5, 6, 128));
    engine::Camera* camera = MakeCamera(300);

    Loader().ResetGroundsPosition();  // idle: nothing to reset
    EXPECT_FALSE(Loader().needReset);

    Loader().InitializeGrounds(camera, 128);
    Step();
    // Moves tile 1 away from its start first, otherwise the reset would have nothing visible to
    // restore.
    ASSERT_FLOAT_EQ(Z(tile1), 384);
    Loader().ResetGroundsPosition();
    Step();  // the reset frame does nothing else
    // x and y come back as well, although the move had put them at 0, so the whole start position
    // is remembered.
    EXPECT_EQ(tile1->transform()->position(), Vector3(3, 4, 0));
    EXPECT_EQ(tile2->transform()->position(), Vector3(5, 6, 128));
    EXPECT_FALSE(Loader().needReset);
    EXPECT_TRUE(GameObject::Find("A_child")->isStatic());
    // The camera is still at 300, so one frame after the reset the tiles are placed for slot 2
    // again.
    Step();
    EXPECT_FLOAT_EQ(Z(tile1), 384);

    Loader().StopSceneLogic();
    Loader().ResetGroundsPosition();
    EXPECT_FALSE(Loader().needReset);
    // Slot 7, from 896 to 1024, would take the tiles far from 384 if the loader were still
    // following.
    camera->transform()->set_position(Vector3(0, 0, 1000));
    Step();
    EXPECT_FLOAT_EQ(Z(tile1), 384) << "stopped tiles stay where they are";
}

// Contrast with a refused length: here the length is valid and is stored, although the set-up then
// fails for want of a second tile.
TEST_F(GroundTilesTest, FewerThanTwoTilesIsAnErrorAndKeepsTheState) {
    Tile("Only", Vector3(0, 0, 0));
    test::LogCapture log;
    Loader().InitializeGrounds(MakeCamera(0), 64);
    EXPECT_EQ(log.Count(LogLevel::Error, "场景中没有找到足够的SceneBoard标签的地面对象！"), 1u);
    EXPECT_FALSE(Loader().initialized);
    EXPECT_EQ(Loader().groundLength, 64.0f);
}

// The tile and the grandchild are made static beforehand, so that clearing the flag too high or
// too deep would show.
TEST_F(GroundTilesTest, StaticFlagsOfDirectChildrenOnly) {
    GameObject* tile = Tile("A", Vector3(0, 0, 0));
    tile->set_isStatic(true);
    GameObject::Find("A_grandchild")->set_isStatic(true);
    SceneMainLoader::SetSceneObjectStatic(tile, false);
    EXPECT_TRUE(tile->isStatic());
    EXPECT_FALSE(GameObject::Find("A_child")->isStatic());
    EXPECT_TRUE(GameObject::Find("A_grandchild")->isStatic());
    SceneMainLoader::SetSceneObjectStatic(nullptr, true);  // nothing to do
}

TEST_F(GroundTilesTest, ATileLengthThatIsNotPositiveIsRefused) {
    Tile("A", Vector3(0, 0, 0));
    Tile("B", Vector3(0, 0, 128));
    engine::Camera* camera = MakeCamera(0);
    // NaN needs its own case because every ordered comparison with it is false: a test for length
    // <= 0 would let it through.
    for (float length : {0.0f, -128.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // A new capture for each length, so the count of one holds for each refusal and not for
        // the sum.
        test::LogCapture log;
        Loader().InitializeGrounds(camera, length);
        EXPECT_EQ(log.Count(LogLevel::Warning, "tile length must be a positive number"), 1u) << length;
        EXPECT_FALSE(Loader().initialized);
        // No call in this test is accepted, so 128 is the length the loader had before the loop.
        EXPECT_EQ(Loader().groundLength, 128.0f);
    }
}

TEST_F(GroundTilesTest, ACameraZWithoutATileSlotLeavesTheTilesWithOneWarning) {
    GameObject* tile1 = Tile("A", Vector3(0, 0, 0));
    Tile("B", Vector3(0, 0, 1));
    engine::Camera* camera = MakeCamera(0.5f);
    Loader().InitializeGrounds(camera, 1);
    // Infinity and NaN have no slot at all. With tiles 1 long, 3e9 would be slot 3000000000, more
    // than the 2147483647 a 32-bit int can hold, and -3e9 lies as far below the range.
    for (float z : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3e9f, -3e9f}) {
        camera->transform()->set_position(Vector3(0, 0, z));
        test::LogCapture log;
        Step();
        Step();
        // Two bad frames in a row give one warning, so the loader does not log every frame.
        EXPECT_EQ(log.Count(LogLevel::Warning, "gives no tile slot"), 1u) << z;
        EXPECT_FLOAT_EQ(Z(tile1), 0) << z;
        // A bad position is only passing, so following goes on; a destroyed tile or camera ends it
        // instead.
        EXPECT_TRUE(Loader().initialized);
        camera->transform()->set_position(Vector3(0, 0, 0.5f));
        Step();  // a usable position again: the next bad one warns again
    }
}

TEST_F(GroundTilesTest, ADestroyedTileOrCameraStopsTheGroundsWithOneWarning) {
    for (bool tileGoes : {true, false}) {
        // References instead of raw pointers, because one of the three objects is destroyed below
        // and the clean-up has to see which.
        engine::Ref<GameObject> tile(Tile("A", Vector3(0, 0, 0)));
        engine::Ref<GameObject> other(Tile("B", Vector3(0, 0, 128)));
        engine::Ref<GameObject> camera(MakeCamera(0)->gameObject());
        Loader().InitializeGrounds(camera->GetComponent<engine::Camera>(), 128);
        ASSERT_TRUE(Loader().initialized);
        // Destroy takes effect at the end of a frame. The first step carries it out, and the
        // loader meets the loss in the frames captured after it.
        engine::Destroy(tileGoes ? tile.Get() : camera.Get());
        Step();
        test::LogCapture log;
        Step();
        Step();
        EXPECT_EQ(log.Count(LogLevel::Warning, tileGoes ? "a ground tile was destroyed" : "the camera was destroyed"),
                  1u);
        EXPECT_FALSE(Loader().initialized);
        // The survivors go at once, not at a frame's end, or the second round would find this
        // round's tiles under the same tag.
        for (GameObject* go : {tile.Get(), other.Get(), camera.Get()})
            if (go) engine::DestroyImmediate(go);
    }
}

TEST_F(GroundTilesTest, WithoutACameraTheGroundsDoNotFollow) {
    Tile("A", Vector3(0, 0, 0));
    Tile("B", Vector3(0, 0, 128));
    test::LogCapture log;
    // Two tiles and a valid length are there, so the missing camera is the only reason to refuse.
    Loader().InitializeGrounds(nullptr, 128);
    EXPECT_FALSE(Loader().initialized);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no camera"), 1u);
    Step();
}

}  // namespace
