// The engine classes as scripts use them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/Transform.h"
#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/Screen.h"
#include "engine/host/EngineExports.h"
#include "engine/lua/LuaClass.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using namespace kelm::engine::lua;
using kelm::test::LogCapture;

namespace {

// Exports the engine classes into an environment next to the test world, so a change made by a
// script can be checked on the C++ objects.
class LuaEngineExportsTest : public kelm::test::WorldTest {
protected:
    LuaEngineExportsTest() {
        // Screen keeps its state outside the fixture. It is reset here and again in the
        // destructor, so the resolution set by one test does not reach the next.
        Screen::Reset();
        RegisterEngineExports(env);
    }
    ~LuaEngineExportsTest() override { Screen::Reset(); }

    LuaValue One(const std::string& code) {
        auto r = env.DoString(code);
        // A chunk that returns nothing gives a default LuaValue, so r[0] is not read from an empty
        // list.
        return r.empty() ? LuaValue() : r[0];
    }
    // Puts `return` in front, so the argument has to be an expression, not a list of statements.
    bool True(const std::string& code) { return One("return " + code).AsBool(); }

    // A member of the derived class is destroyed before the base class, so the environment goes
    // away while the world still exists.
    LuaEnv env;
};

TEST_F(LuaEngineExportsTest, VectorsAreValuesWithArithmetic) {
    // A global on purpose: each check below is a chunk of its own and could not see a local from
    // this one.
    env.DoString("a = Vector3(1, 2, 3)");
    EXPECT_TRUE(True("a + Vector3.one == Vector3(2, 3, 4)"));
    // The number may stand on either side of the vector. Halving gives 0.5 for x, so the division
    // is not an integer one.
    EXPECT_TRUE(True("a * 2 == 2 * a and (a * 2).y == 4 and (a / 2).x == 0.5"));
    EXPECT_TRUE(True("-a == Vector3(-1, -2, -3) and a - a == Vector3.zero"));
    EXPECT_TRUE(True(
        "Vector3.Dot(Vector3.right, Vector3.up) == 0 and Vector3.Cross(Vector3.right, Vector3.up) == Vector3.forward"));
    EXPECT_TRUE(True("Vector3(3, 4, 0).magnitude == 5 and Vector3(0, 0, 9).normalized == Vector3.forward"));
    EXPECT_EQ(One("return tostring(a)").AsString(), "(1.00, 2.00, 3.00)");
    // A result is a new value: changing it leaves the source alone.
    EXPECT_TRUE(True("(function() local b = a + Vector3.zero; b.x = 9; return a.x == 1 end)()"));
    EXPECT_TRUE(True("Vector2(3, 4).magnitude == 5 and Vector4(1, 1, 1, 1) * 2 == Vector4(2, 2, 2, 2)"));
    // Alpha is added like the other channels, 1 + 1 = 2, and is not clamped to 1.
    EXPECT_TRUE(True("Color.red + Color.green == Color(1, 1, 0, 2) and Color.clear.a == 0"));
    // Values of other classes are simply unequal.
    EXPECT_TRUE(True("Vector3.zero ~= Quaternion.identity and Vector2.zero ~= Vector3.zero"));

    // SmoothDamp's ref velocity comes back as a second result.
    auto r = env.DoString("return Vector3.SmoothDamp(Vector3.zero, Vector3(10, 0, 0), Vector3.zero, 1, -1, 0.1)");
    ASSERT_EQ(r.size(), 2u);
    // Only the sign is checked: the target lies at x = 10, so the velocity must point that way,
    // while its exact size depends on the smoothing formula.
    EXPECT_GT(r[1].As<Vector3>().x, 0.0f);
}

TEST_F(LuaEngineExportsTest, QuaternionsRotateAndGiveOutValues) {
    EXPECT_TRUE(True("Quaternion.Euler(0, 90, 0) * Vector3.forward == Vector3.right"));
    EXPECT_TRUE(True("Quaternion.identity * Quaternion.AngleAxis(30, Vector3.up) == Quaternion.Euler(0, 30, 0)"));
    auto r = env.DoString("return Quaternion.AngleAxis(90, Vector3.up):ToAngleAxis()");
    ASSERT_EQ(r.size(), 2u);
    // The angle is worked out again from the quaternion in floating point, so it is compared with
    // a tolerance.
    EXPECT_NEAR(r[0].AsNumber(), 90.0, 1e-3);
    EXPECT_TRUE(True("select(2, Quaternion.AngleAxis(90, Vector3.up):ToAngleAxis()) == Vector3.up"));
    EXPECT_TRUE(True("Quaternion(0, 0, 0, 1) == Quaternion.identity"));
}

TEST_F(LuaEngineExportsTest, TransformsAndGameObjects) {
    GameObject* root = Make("root");
    Make("child", root);
    // `transform.position` returns a copy, so writing x on it changes a temporary. Assigning a
    // whole vector is what moves the object, and the host check below still expects (1, 2, 3).
    env.DoString(
        "local r = GameObject.Find('root')\n"
        "r.transform.position = Vector3(1, 2, 3)\n"
        "r.transform.position.x = 100  -- a copy: no effect\n"
        "r.transform:Rotate(Vector3.up, 90)\n"
        "r.tag = 'Player'\n"
        "r.layer = 5");
    EXPECT_EQ(root->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 5);
    // The script turned the root by 90 degrees around the up axis, which carries forward onto
    // right.
    EXPECT_TRUE(True("GameObject.Find('root').transform.forward == Vector3.right"));
    EXPECT_TRUE(True("GameObject.Find('root').transform:GetChild(0).gameObject.name == 'child'"));
    EXPECT_TRUE(True("GameObject.Find('child').transform.parent == GameObject.Find('root').transform"));
    EXPECT_TRUE(
        True("#GameObject.FindGameObjectsWithTag('Player') == 1 and GameObject.Find('root'):CompareTag('Player')"));
    EXPECT_TRUE(True("GameObject.Find('root').transform:Find('child').childCount == 0"));
    // Assigning nil detaches the child, and the host then sees the child count fall from 1 to 0.
    env.DoString("GameObject.Find('child').transform.parent = nil");
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(LuaEngineExportsTest, TimeDebugAndDeviceFacts) {
    // Advances the world by a known time, which the script must read back as deltaTime.
    Step(0.25);
    EXPECT_NEAR(One("return Time.deltaTime").AsNumber(), 0.25, 1e-6);
    EXPECT_EQ(One("return Time.frameCount").AsInteger(), world->time().frameCount());
    env.DoString("Time.timeScale = 0.5");
    // Exact comparison is fine here because 0.5 has an exact float form.
    EXPECT_EQ(world->time().timeScale(), 0.5f);

    LogCapture cap;
    // Not only strings can be logged: the number 12 and nil must appear as their text.
    env.DoString("Debug.Log('hello'); Debug.LogWarning(12); Debug.LogError(nil)");
    EXPECT_EQ(cap.Count(LogLevel::Info, "hello"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "12"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Error, "nil"), 1u);

    env.DoString("Screen.SetResolution(800, 600); Screen.sleepTimeout = SleepTimeout.NeverSleep");
    EXPECT_TRUE(True("Screen.width == 800 and Screen.height == 600 and Screen.safeArea.width == 800"));
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(One("return Application.persistentDataPath").AsString(), Application::persistentDataPath());

    Input::InjectKey(KeyCode::Space, true);
    // The injected key press is queried only after a step, as the script reads input belonging to
    // a frame.
    Step();
    EXPECT_TRUE(
        True("Input.GetKeyDown(KeyCode.Space) and Input.GetKey(KeyCode.Space) and not Input.GetKey(KeyCode.A)"));
}

TEST_F(LuaEngineExportsTest, PlayerPrefsKeepTypedValues) {
    kelm::test::StoreFolders folders;
    env.DoString("PlayerPrefs.SetInt('level', 7); PlayerPrefs.SetString('name', 'kai')");
    EXPECT_TRUE(True("PlayerPrefs.GetInt('level') == 7 and PlayerPrefs.GetString('name') == 'kai'"));
    EXPECT_TRUE(True("PlayerPrefs.GetInt('missing', 3) == 3 and PlayerPrefs.HasKey('level')"));
    // Closes the preferences while `folders` is still in scope, since that local is destroyed at
    // the end of the test.
    PlayerPrefs::Close();
}

}  // namespace

namespace {

// Gives the userdata on top of the stack the metatable of the userdata in global `like`
// and stores it as global `name`.
void Dress(lua_State* L, const char* like, const char* name) {
    // The new userdata is at the top on entry. Pushing the global and its metatable moves it to
    // index -3, which is where lua_setmetatable needs it. The pop removes the global, and
    // lua_setglobal then takes the userdata, so the stack ends one lower than on entry.
    lua_getglobal(L, like);
    lua_getmetatable(L, -1);
    lua_setmetatable(L, -3);
    lua_pop(L, 1);
    lua_setglobal(L, name);
}

}  // namespace

// A userdata is an exported instance only when the binding made it: a box's metatable on
// other memory (a byte copy of a real box, zeros, a smaller block) makes no instance, and
// scripts cannot read or replace the class metatables.
TEST_F(LuaEngineExportsTest, HostObjectsAreKnownByTheBindingNotByTheirMetatable) {
    // One of each kind: `v` is a value type and `go` refers to a game object.
    env.DoString("v = Vector3(1, 2, 3)\ngo = GameObject('x')");
    lua_State* L = env.state();
    for (const char* like : {"v", "go"}) {
        lua_getglobal(L, like);
        // The pointer stays usable after the pop because the global still refers to the userdata,
        // so it is not collected.
        const void* real = lua_touserdata(L, -1);
        // For a full userdata, lua_rawlen gives the size of its block in bytes, which lets the
        // copy below match the real one exactly.
        const size_t size = lua_rawlen(L, -1);
        lua_pop(L, 1);
        std::memcpy(lua_newuserdata(L, size), real, size);
        Dress(L, like, "copy");
        std::memset(lua_newuserdata(L, size), 0, size);
        Dress(L, like, "zeros");
        std::memset(lua_newuserdata(L, 8), 0, 8);
        Dress(L, like, "small");
        for (const char* forged : {"copy", "zeros", "small"}) {
            const std::string name(forged);
            // A single failing field read is enough for pcall to return false, so the same
            // expression serves both the vector and the game object.
            EXPECT_FALSE(
                env.DoString("return pcall(function() return " + name + ".x, " + name + ".name end)")[0].AsBool())
                << like << " " << forged;
            EXPECT_EQ(One("return require('luabind.util').typename(" + name + ")").AsString(), "userdata") << forged;
        }
        env.DoString("copy, zeros, small = nil, nil, nil\ncollectgarbage()");  // the copies' __gc frees nothing
    }
    // The real vector must still work after its copies were collected.
    EXPECT_EQ(One("return v.y").AsNumber(), 2.0);
    // Scripts get the class name in place of the metatable, so they have no table to change.
    EXPECT_EQ(One("return getmetatable(v)").AsString(), "Vector3");
    EXPECT_EQ(One("return getmetatable(Vector3)").AsString(), "Vector3");
    EXPECT_FALSE(True("pcall(setmetatable, Vector3, {})"));
}
