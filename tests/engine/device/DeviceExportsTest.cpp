// The input members the board's gesture code reads, as scripts see them.
#include <gtest/gtest.h>

#include <string>

#include "engine/device/Input.h"
#include "engine/host/EngineExports.h"
#include "engine/lua/LuaClass.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using namespace kelm::engine::lua;

namespace {

class DeviceExportsTest : public kelm::test::WorldTest {
protected:
    DeviceExportsTest() { RegisterEngineExports(env); }
    // Wraps the expression in a return statement and converts the first result. A chunk that
    // yields no values counts as false, so the expectation fails instead of indexing an empty
    // result.
    bool True(const std::string& code) {
        auto r = env.DoString("return " + code);
        return !r.empty() && r[0].AsBool();
    }
    LuaEnv env;
};

TEST_F(DeviceExportsTest, ShiftKeysAndTheScrollWheelAxis) {
    EXPECT_TRUE(True("KeyCode.LeftShift == 304 and KeyCode.RightShift == 303 and KeyCode.Mouse0 == 320"));
    Input::InjectKey(KeyCode::RightShift, true);
    // Two notches down at a tenth a notch read as -0.2. The second Step has no scroll queued, so
    // the axis is back at exactly 0.
    Input::InjectScroll({0, -2});
    Step();
    EXPECT_TRUE(True("Input.GetKey(KeyCode.RightShift) and not Input.GetKey(KeyCode.LeftShift)"));
    EXPECT_TRUE(True("math.abs(Input.GetAxis('Mouse ScrollWheel') + 0.2) < 1e-6"));
    Step();
    EXPECT_TRUE(True("Input.GetAxis('Mouse ScrollWheel') == 0"));
}

}  // namespace
