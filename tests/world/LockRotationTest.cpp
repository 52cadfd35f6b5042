// The rotation lock against rotations others set in the same frame.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "support/WorldFixture.h"
#include "world/LockRotation.h"

using namespace kelm;
using engine::Vector3;
using world::LockRotation;

namespace {

// Turns its object each frame, as game code would.
class Turner : public engine::Behaviour {
    KELM_COMPONENT(Turner, engine::Behaviour)
public:
    Vector3 angles{0, 0, 0};
    // Writes the angles again every frame, so the lock has to win each time, not just once.
    void Update() override { transform()->set_eulerAngles(angles); }
};

class LockRotationTest : public test::WorldTest {};

// Compared with a tolerance, because angles pass through a rotation and back before they are read.
void ExpectAngles(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// With only y locked, (30, 10, 20) becomes (30, 75, 20): the locked axis comes from
// lockedRotation, the others from the Turner in the same frame. The "all" case leaves the three
// axis flags off, so lockAll alone must be enough.
TEST_F(LockRotationTest, LockedAxesTakeTheLockedAnglesAndTheOthersKeepTheirs) {
    struct Case {
        const char* name;
        bool all, x, y, z;
        Vector3 expected;
    };
    const Vector3 turned{30, 10, 20};
    const Vector3 locked{345, 75, 5};  // as the engine reads angles back: 0 .. 360
    for (const Case& c :
         {Case{"only y", false, false, true, false, {30, 75, 20}},
          Case{"x and z", false, true, false, true, {345, 10, 5}}, Case{"all", true, false, false, false, locked},
          Case{"none", false, false, false, false, turned}}) {
        auto* go = Make(c.name);
        // The Turner goes on before the lock, and a single step runs both. The expected angles
        // hold only if the lock acts after the Turner's Update.
        go->AddComponent<Turner>()->angles = turned;
        auto* lock = go->AddComponent<LockRotation>();
        lock->lockedRotation = locked;
        lock->lockAll = c.all;
        lock->lockRotationX = c.x;
        lock->lockRotationY = c.y;
        lock->lockRotationZ = c.z;
        Step();
        ExpectAngles(go->transform()->eulerAngles(), c.expected, c.name);
    }
}

}  // namespace
