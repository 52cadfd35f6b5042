// AnimationCurve and Keyframe as scripts use them.
#include <gtest/gtest.h>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaTestHelpers.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/MathExports.h"
#include "support/LogCapture.h"

using namespace kelm::engine;
using kelm::test::FirstResult;

namespace {

// Each test gets its own Lua environment with the math exports registered. Globals such as c last
// from one DoString to the next within a test.
class AnimationCurveExports : public ::testing::Test {
protected:
    AnimationCurveExports() {
        RegisterMathExports(env, [] { return 0.0f; });
    }
    // Puts return in front of the code, so it must be a single expression. Checks that need
    // statements wrap them in a function called on the spot.
    bool True(const std::string& code) { return FirstResult(env, "return " + code).AsBool(); }

    lua::LuaEnv env;
};

TEST_F(AnimationCurveExports, BuiltFromKeysEvaluatesAsInCpp) {
    // The keys are given out of order, and the two-argument Keyframe leaves both tangents at 0.
    env.DoString(R"(
        c = AnimationCurve({Keyframe(2, 1, -0.5, 0), Keyframe(0, 0, 0, 2.5), Keyframe(1, 1.25)})
    )");
    AnimationCurve want;
    want.AddKey(Keyframe{0, 0, 0, 2.5f});
    want.AddKey(Keyframe{1, 1.25f, 0, 0});
    want.AddKey(Keyframe{2, 1, -0.5f, 0});
    // Exact equality works here because to_string writes 0.3f as "0.300000", which reads back as
    // the same float.
    for (float t : {-1.0f, 0.0f, 0.3f, 0.8f, 1.0f, 1.6f, 2.0f, 3.0f})
        EXPECT_EQ(FirstResult(env, "return c:Evaluate(" + std::to_string(t) + ")").As<float>(), want.Evaluate(t)) << t;
    EXPECT_TRUE(True("c.length == 3 and #c.keys == 3"));
    EXPECT_TRUE(True("c.keys[1].time == 0 and c.keys[1].outTangent == 2.5 and c.keys[3].inTangent == -0.5"));
    EXPECT_TRUE(True("AnimationCurve().length == 0 and AnimationCurve():Evaluate(5) == 0"));
}

TEST_F(AnimationCurveExports, KeysReadAsACopyAndWriteAsAWhole) {
    env.DoString("c = AnimationCurve({Keyframe(0, 0), Keyframe(1, 10)})");
    // Changing a key read from the curve leaves the curve alone, as with any value.
    EXPECT_TRUE(True("(function() local k = c.keys; k[2].value = 99; return c:Evaluate(1) == 10 end)()"));

    kelm::test::LogCapture cap;
    // Of the two keys at time 3 the first one wins, so the value there is 30 and one warning is
    // logged.
    env.DoString("c.keys = {Keyframe(3, 30), Keyframe(1, 5), Keyframe(3, 7)}");
    EXPECT_TRUE(True("c.length == 2 and c.keys[1].time == 1 and c:Evaluate(3) == 30"));
    EXPECT_EQ(cap.Count(LogLevel::Warning, "already exists"), 1u);
    EXPECT_TRUE(True("(function() local k = Keyframe(); k.time = 4; return k.time == 4 and k.value == 0 end)()"));
}

}  // namespace
