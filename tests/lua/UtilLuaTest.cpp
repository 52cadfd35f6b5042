/*
 * Runs Lua snippets against the script-facing utility tables and checks in C++ what they return.
 * The fixture starts Lua on a small temporary project before a test body runs. Scene objects are
 * made in C++ first, so that a script can find them by name, and Run then hands back the script's
 * returned values as a list. The order of a script's return statement therefore has to match the
 * r[n] checks below it. Expected errors are caught inside Lua with pcall and come back as false
 * plus a message. The later tests check which folders scripts can reach, with the log as a second
 * witness.
 */
#include <gtest/gtest.h>

#include "support/LuaContentTest.h"
#include "core/ObjectUtil.h"
#include "core/Util.h"
#include "engine/lua/LuaClass.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "kelm-pack/Packer.h"
#include "lua/LuaModule.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm;
using engine::lua::LuaException;
using lua::LuaModule;
using resources::ResMgr;

namespace {

class UtilLuaTest : public test::LuaContentTest {
protected:
    // GoogleTest calls this on a new fixture object before each test. The project is a local
    // variable, so its folder is gone once SetUp returns and a test body cannot read files from
    // it.
    void SetUp() override {
        test::TempDir project;
        project.Write("BundleResources/LDt/Net/Network.txt", "return {}");
        StartLua(project);
        if (HasFatalFailure()) return;
    }
};

}  // namespace

// Util.Int takes nil, booleans, numbers and whole-number text, but refuses a table and the text
// "1.5", although the number 2.5 is accepted and gives 2.
TEST_F(UtilLuaTest, ConversionsAndTextFromLua) {
    auto r = Run(R"(
        local okTable, errTable = pcall(Util.Int, {})
        local okText = pcall(Util.Int, "1.5")
        return Util.Int(nil), Util.Int(true), Util.Int(2.5), Util.Int("12"), Util.Long("4294967296"),
               Util.Float(1.23456), okTable, tostring(errTable), okText,
               CoreKit.Util.Uid("a_b_c"), Util.GetGBLength("ab中文"), Util.lanFullToSimple("Hindi"),
               Util.Random(3, 3), math.type(Util.Random(1.5, 2.5))
    )");
    // A wrong count ends the test here, before the indexing below could run past the end of the
    // list.
    ASSERT_EQ(r.size(), 14u);
    EXPECT_EQ(r[0].AsInteger(), 0);
    EXPECT_EQ(r[1].AsInteger(), 1);
    EXPECT_EQ(r[2].AsInteger(), 2);
    EXPECT_EQ(r[3].AsInteger(), 12);
    // This is 2^32, one more than 32 bits can hold, so the value has to stay 64 bits wide on its
    // way through Lua.
    EXPECT_EQ(r[4].AsInteger(), 4294967296);
    EXPECT_FLOAT_EQ(static_cast<float>(r[5].AsNumber()), 1.23f);
    EXPECT_FALSE(r[6].AsBool());
    EXPECT_NE(r[7].AsString().find("Int: a table is not convertible"), std::string::npos) << r[7].AsString();
    EXPECT_FALSE(r[8].AsBool());
    EXPECT_EQ(r[9].AsString(), "c");
    // Each Chinese character counts as 2: 1 + 1 + 2 + 2 = 6. A count of UTF-8 bytes would give 8.
    EXPECT_EQ(r[10].AsInteger(), 6);
    EXPECT_EQ(r[11].AsString(), "en");
    EXPECT_EQ(r[12].AsInteger(), 3);
    // Fractional bounds have to give a Lua float; math.type tells it apart from an integer.
    EXPECT_EQ(r[13].AsString(), "float");
}

TEST_F(UtilLuaTest, HierarchySettingsAndQueries) {
    auto* root = Make("root");
    auto* box = Make("box", root);
    box->AddComponent<engine::BoxCollider>();
    // Puts the box on the ray that the script casts from the origin along +z.
    box->transform()->set_position({0, 0, 5});
    auto r = Run(R"(
        local root = GameObject.Find("root")
        local child = Util.Child(root, "box")
        local missing = Util.Child(root.transform, "none")
        local okNil, errNil = pcall(Util.Child, nil, "box")
        Util.SetPlayerData("k", "v")
        local stored = Util.GetPlayerData("k")
        local hit, record = Util.Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1))
        local miss, none = Util.Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 1)
        return child.name, missing == nil, okNil, tostring(errNil), stored, hit, record.distance,
               record.collider.gameObject.name, miss, none ~= nil and none.collider == nil and none.distance == 0,
               Util.GetClickObject(nil) == nil,
               Util.IsAndroid(), Util.GetTotalReservedMemory() ~= nil
    )");
    ASSERT_EQ(r.size(), 13u);
    EXPECT_EQ(r[0].AsString(), "box");
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_NE(r[3].AsString().find("null or destroyed"), std::string::npos) << r[3].AsString();
    EXPECT_EQ(r[4].AsString(), "v");
    EXPECT_TRUE(r[5].AsBool());
    // The distance runs to the near face, not the centre: 5 - 0.5 = 4.5. The second cast is
    // limited to a length of 1 and so misses the same box.
    EXPECT_FLOAT_EQ(static_cast<float>(r[6].AsNumber()), 4.5f);
    EXPECT_EQ(r[7].AsString(), "box");
    EXPECT_FALSE(r[8].AsBool());
    EXPECT_TRUE(r[9].AsBool()) << "a miss gives an empty record, as in C++";
    // A nil argument gives nil here, whereas Util.Child raises an error for it.
    EXPECT_TRUE(r[10].AsBool());
    EXPECT_TRUE(r[11].AsBool());
    EXPECT_TRUE(r[12].AsBool());
}

TEST_F(UtilLuaTest, ObjectUtilFromLua) {
    auto* parent = Make("parent");
    Make("child", parent);
    // Moves the parent off the origin so that the child's local and world positions differ.
    parent->transform()->set_position({10, 0, 0});
    auto r = Run(R"(
        local parent = GameObject.Find("parent")
        local child = parent.transform:Find("child").gameObject
        ObjectUtil.SetObjectTransform(child, 1, 2, 3)
        CoreKit.ObjectUtil.SetObjectTransform(child.transform, Vector3(1, 2, 4))
        local p = ObjectUtil.GetLocalPosition(child)
        ObjectUtil.SetActive(parent, false)
        local active = ObjectUtil.GetObjectActive(child)
        local okNil, errNil = pcall(ObjectUtil.SetActive, nil, true)
        local okCam, errCam = pcall(ObjectUtil.GetCameraTran)
        ObjectUtil.Vibrate()
        return p.z, child.transform.position.x, active, okNil, tostring(errNil), okCam, tostring(errCam)
    )");
    ASSERT_EQ(r.size(), 7u);
    // The second SetObjectTransform call, made with a transform and a Vector3, replaces the z of 3
    // set by the first call, made with an object and three numbers.
    EXPECT_FLOAT_EQ(static_cast<float>(r[0].AsNumber()), 4.0f);
    // World x is the parent's 10 plus the local 1.
    EXPECT_FLOAT_EQ(static_cast<float>(r[1].AsNumber()), 11.0f);
    // The script switched off the parent alone, so the child reports its state within the
    // hierarchy and not its own switch.
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_NE(r[4].AsString().find("ObjectUtil.SetActive: the object is null"), std::string::npos) << r[4].AsString();
    EXPECT_FALSE(r[5].AsBool());
    EXPECT_NE(r[6].AsString().find("no main camera"), std::string::npos) << r[6].AsString();
}

// Scripts build full paths from the app and persistent folders; any other path is refused
// with a warning and an error to the script, before anything is read or written.
TEST_F(UtilLuaTest, FullPathsFromScriptsStayInTheAppAndPersistentFolders) {
    const std::string outside = test::TempDir().path();  // gone again, and outside both roots
    struct Case {
        const char* call;  // Lua, with P for a path outside both folders
    };
    // DirectoryCopy appears twice so that its source and its target are refused separately, with
    // the other argument inside the persistent folder.
    const Case cases[] = {
        {"Util.GetFileText(P)"},
        {"Util.md5file(P)"},
        {"Util.fileSize(P)"},
        {"Util.WriteFile(P, 'x')"},
        {"Util.WriteTextFile(P, 'x')"},
        {"Util.EnsureHaveDir(P)"},
        {"Util.DirectoryCopy(EntranceUtil.DocumentPath, P)"},
        {"Util.DirectoryCopy(P, EntranceUtil.DocumentPath .. 'copy')"},
        {"Util.DeleteDir(P)"},
        {"Util.PackZip(EntranceUtil.DocumentPath, P)"},
        {"CoreUtil.WriteFile(P, 'x')"},
        {"CoreUtil.EnsureHaveDir(P)"},
        {"CoreUtil.DeleteDir(P)"},
        {"EntranceUtil.ReadAllBytes(P)"},
        {"ResMgr.loadLuaZip('x', P)"},
    };
    const std::string doc = folders.doc.path();
    // The second path begins with the persistent folder's name but resolves to a place beside it,
    // so comparing prefixes without resolving ".." would let it through. The others are a plain
    // outside path, a relative path and the file system root.
    for (const std::string& p : {outside + "/f", doc + "/../escaped", std::string("relative/f"), std::string("/")}) {
        for (const Case& c : cases) {
            // A new capture for each call keeps the count below at exactly one refusal per call.
            test::LogCapture log;
            auto r = Run("local P = " + lua::LuaQuote(p) + "\nreturn pcall(function() return " + c.call + " end)");
            ASSERT_FALSE(r.empty());
            EXPECT_FALSE(r[0].AsBool()) << c.call << " with " << p;
            EXPECT_EQ(log.Count(engine::LogLevel::Warning, "refused"), 1u) << c.call << " with " << p;
        }
    }
    // The writing calls were given paths in or at these two places, so a folder left here would
    // mean that a refusal came after the work had begun.
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(doc + "/../escaped"));

    // Inside either folder the members work as before.
    auto r = Run(R"(
        local p = EntranceUtil.DocumentPath .. "inside/f.txt"
        Util.WriteTextFile(p, "kept")
        return Util.GetFileText(p), Util.fileSize(p)
    )");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsString(), "kept");
    EXPECT_EQ(r[1].AsInteger(), 4);
}

// The environment scripts run in lets "sqlite" keep databases in the persistent folder only
// and "pb" read schemas from either folder, nothing else.
TEST_F(UtilLuaTest, BuiltInModulesReachOnlyTheirFolders) {
    // The content is no valid schema, so loading it still fails; what matters is that the error
    // comes from parsing and not from a refusal.
    folders.app.Write("schema.pb", std::string("x"));
    const std::string outside = test::TempDir().path();
    test::LogCapture log;
    auto r = Run("local OUTSIDE = " + lua::LuaQuote(outside) + "\nlocal APP = " + lua::LuaQuote(folders.app.path()) +
                 R"(
        local sqlite, pb = require("sqlite"), require("pb")
        local db = sqlite.open(EntranceUtil.DocumentPath .. "game.db")
        local inApp = sqlite.open(APP .. "/game.db")
        local away = sqlite.open(OUTSIDE .. "/game.db")
        local _, schemaErr = pb.loadfile(APP .. "/schema.pb")
        local _, awayErr = pb.loadfile(OUTSIDE .. "/schema.pb")
        return db ~= nil, inApp == nil, away == nil, schemaErr, awayErr
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(r[0].AsBool()) << "the persistent folder";
    EXPECT_TRUE(r[1].AsBool()) << "not the app folder";
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_EQ(r[3].AsString().find("refused"), std::string::npos) << "read, though no schema: " << r[3].AsString();
    EXPECT_NE(r[4].AsString().find("refused"), std::string::npos) << r[4].AsString();
    // The three refusals are the database in the app folder, the database outside and the schema
    // outside.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "refused"), 3u);
}
