// The object registry as scripts see it: the members and their optional arguments, errors
// raised to Lua, and a registry Lua put in place of the shared one, emptied by the restart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ObjectManagerFixture.h"
#include "boot/CoreMain.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaEnv.h"
#include "lua/LuaModule.h"
#include "support/LogCapture.h"
#include "world/ObjData.h"
#include "world/ObjectManager.h"

namespace kelm {
namespace {

using world::ObjectManager;

class ObjectManagerLuaTest : public test::ObjectManagerFixture {};

// Box a is recycled without a delay and fetched again, so it keeps its id. Ball b is queued with a
// delay of 2, so the next Ball request creates a third object, c. That leaves three registered
// objects, with a and b waiting. The plain object from NewObject is not registered.
TEST_F(ObjectManagerLuaTest, ScriptsDriveTheSharedRegistry) {
    test::LogCapture log;
    auto r = Run(R"(
        local om = ObjectManager.Instance
        om:Init()
        local father = GameObject("father")
        father.transform.position = Vector3(1, 0, 0)
        local a = om:CreateOrGetObj("Templates/Obj/Box.template")
        local b = om:CreateOrGetObj("Templates/Obj/Ball.template", father.transform)
        local box = om:GetObjById(a)
        om:SetPos(a, 2, 3, 4)
        om:SetObjLayer(a, 7)
        om:SetObjLayer(b, 8, true)
        om:RecycleObj(a)                 -- trailing arguments optional
        local parked = box.transform.position
        local again = om:CreateOrGetObj("Templates/Obj/Box.template")
        om:RecycleObj(b, 2, true)
        om:RecycleObjWithOutParent(again, 1)
        local c = om:CreateAndGetObj("Templates/Obj/Ball.template")
        local plain = om:NewObject()
        Object.DestroyImmediate(plain)
        return a, again, box.layer, parked.x, om:GetObjById(b).transform.parent.gameObject.name,
               om:GetObjById(b).layer, c.name, om:ObjectIsNull(plain), om:ObjectIsNull(box), om:ObjectIsNull(nil),
               om:GetComponent(a, "Transform") == box.transform, om:GetObjById(999999) == nil, b
    )");
    ASSERT_EQ(r.size(), 13u);
    // The shared registry the scripts worked on. The name hides the fixture's member om, which is
    // a separate registry.
    auto om = ObjectManager::Instance;
    const auto a = static_cast<int32_t>(r[0].AsInteger());
    EXPECT_EQ(r[1].AsInteger(), a) << "the pooled box is taken back";
    EXPECT_EQ(r[2].AsInteger(), 7);
    // The position was read while the box lay in the pool, after SetPos had put it at x = 2, so
    // recycling moves an object far away.
    EXPECT_EQ(r[3].AsNumber(), 10000.0);
    // b was created under "father", but it already hangs under the pool object although its delay
    // is still running.
    EXPECT_EQ(r[4].AsString(), "ObjectPool");
    EXPECT_EQ(r[5].AsInteger(), 8);
    EXPECT_EQ(r[6].AsString(), "Ball");
    EXPECT_TRUE(r[7].AsBool()) << "a destroyed object Lua kept";
    EXPECT_FALSE(r[8].AsBool());
    EXPECT_TRUE(r[9].AsBool());
    EXPECT_TRUE(r[10].AsBool());
    EXPECT_TRUE(r[11].AsBool());
    // Looking up an unknown id gives Lua nil and logs one error. The lookups of live objects must
    // add none.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "该对象已经不存在GetObjById"), 1u);
    EXPECT_EQ(om->m_ObjectDict.size(), 3u);
    EXPECT_EQ(om->m_WaitRecycleMap.size(), 2u);

    // The per-frame update from Lua pools the delayed ones, one deadline a call.
    Frames(130);
    // Stepping frames does not update the registry by itself; this call does. It takes one of the
    // two waiting entries, and MoveToPool then takes the other.
    Run("ObjectManager.Instance:OnUpdate(1 / 60)");
    EXPECT_EQ(om->m_WaitRecycleMap.size(), 1u);
    Run("ObjectManager.Instance:MoveToPool()");
    EXPECT_TRUE(om->m_WaitRecycleMap.empty());
    // Pools are keyed by template path. The box was reused rather than created twice, so its pool
    // holds exactly one.
    EXPECT_EQ(om->m_SameNameObjectPools.at(test::kBox).size(), 1u);

    // Script locals end with their chunk, so the id of b is carried into the next script as text.
    const std::string b = std::to_string(r[12].AsInteger());
    r = Run("local om = ObjectManager.Instance\nom:SetParent(" + b + ", nil)\nreturn om:GetObjById(" + b +
            ").transform.parent == nil");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].AsBool()) << "nil is the top level";
}

TEST_F(ObjectManagerLuaTest, RecordsAreReadOnlyButTheirStamp) {
    const int32_t id = ObjectManager::Instance->CreateOrGetObj(test::kBall);
    auto data = ObjectManager::Instance->GetObjData(id);
    auto& env = *lua::LuaModule::Instance()._luaEnv;
    // Places the C++ record in a Lua global, so the script works on the same object this test
    // holds.
    env.Globals().Set("record", data);
    auto r = Run(R"(
        local canMake = pcall(ObjData, "Templates/Obj/Ball.template")
        local canWrite = pcall(function() record.Uuid = 1 end)
        record.RecycleTimeSamp = 42
        return record.Uuid, record.TemplateName, record.RemoveAtParent, record.m_obj.name, record.isUsed,
               record.inCache, record.RecycleTimeSamp, canMake, canWrite
    )");
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0].AsInteger(), id);
    EXPECT_EQ(r[1].AsString(), test::kBall);
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_EQ(r[3].AsString(), "Ball");
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_FALSE(r[5].AsBool());
    EXPECT_EQ(r[6].AsInteger(), 42);
    EXPECT_FALSE(r[7].AsBool()) << "no constructor";
    EXPECT_FALSE(r[8].AsBool()) << "Uuid is read-only";
    // The value written by the script is visible through the C++ pointer, so Lua changed the
    // record itself and not a copy.
    EXPECT_EQ(data->RecycleTimeSamp, 42);
}

// Each call runs inside pcall, with a fresh ball as a. The cases cover an unregistered parent id,
// an unregistered object id and a template that does not exist.
TEST_F(ObjectManagerLuaTest, FailuresReachLuaAsErrors) {
    struct Case {
        const char* call;
        std::string message;
    };
    const Case cases[] = {
        {"om:SetParentById(a, 999999)", "SetParentById: parent id 999999 is not registered"},
        {"om:SetObjLayer(999999, 3)", "SetObjLayer: id 999999 is not registered"},
        {"om:CreateOrGetObj('Templates/Obj/Missing.template')",
         "ObjectManager: template Templates/Obj/Missing.template did not load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        test::LogCapture quiet;
        auto r = Run(std::string("local om = ObjectManager.Instance\n"
                                 "local a = om:CreateOrGetObj('Templates/Obj/Ball.template')\n"
                                 "return pcall(function() ") +
                     c.call + " end)");
        // A failed pcall returns false and the error. If the call raised nothing, only true would
        // come back and the size check would stop the test before r[1] is read.
        ASSERT_EQ(r.size(), 2u);
        EXPECT_FALSE(r[0].AsBool());
        EXPECT_NE(r[1].ToString().find(c.message), std::string::npos) << r[1].ToString();
    }
}

TEST_F(ObjectManagerLuaTest, TheRestartEmptiesTheRegistryLuaPutInPlace) {
    const std::shared_ptr<ObjectManager> before = ObjectManager::Instance;
    auto r = Run(R"(
        local mine = ObjectManager()
        local ok = #tostring(mine) > 0
        ObjectManager.Instance = mine
        local a = ObjectManager.Instance:CreateOrGetObj("Templates/Obj/Box.template")
        local b = mine:CreateOrGetObj("Templates/Obj/Ball.template")
        mine:RecycleObj(b, 3)
        return a, b
    )");
    ASSERT_EQ(r.size(), 2u);
    std::shared_ptr<ObjectManager> replacement = ObjectManager::Instance;
    // Assigning ObjectManager.Instance in Lua must replace the C++ shared pointer. The earlier
    // registry stays alive through before, which allows the check that nothing was created in it.
    ASSERT_NE(replacement, before);
    EXPECT_TRUE(before->m_ObjectDict.empty()) << "the new registry is independent";
    ASSERT_EQ(replacement->m_ObjectDict.size(), 2u);
    // These references are taken while the objects live, so that IsAlive can still be asked after
    // the restart has emptied the registry. Ids would no longer lead to them.
    std::vector<engine::Ref<engine::GameObject>> objects;
    for (const auto& v : r) objects.emplace_back(replacement->GetObjById(static_cast<int32_t>(v.AsInteger())));
    for (const auto& o : objects) ASSERT_TRUE(o.IsAlive());

    std::vector<std::string> steps;
    // The observer writes into a local vector through a reference, so it has to be cleared again
    // before this test returns. Step names arrive as views and are copied into strings.
    boot::CoreMain::StepObserver = [&](std::string_view step) { steps.emplace_back(step); };
    {
        test::LogCapture quiet;  // the restart's own lines (no boot object, no "Game_0" here)
        boot::CoreMain::doRestart();
    }
    boot::CoreMain::StepObserver = nullptr;
    EXPECT_NE(std::find(steps.begin(), steps.end(), "ObjectManager.DestroyAll"), steps.end());
    // The restart destroys the contents, including ball b with its delay of 3 still pending, but
    // the registry Lua installed remains the shared one.
    EXPECT_EQ(ObjectManager::Instance, replacement) << "the restart keeps the registry";
    EXPECT_TRUE(replacement->m_ObjectDict.empty());
    EXPECT_TRUE(replacement->m_WaitRecycleMap.empty());
    for (const auto& o : objects) EXPECT_FALSE(o.IsAlive());
}

}  // namespace
}  // namespace kelm
