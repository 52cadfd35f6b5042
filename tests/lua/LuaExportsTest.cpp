#include <gtest/gtest.h>

#include "support/LuaContentTest.h"
#include "core/Util.h"
#include "engine/lua/LuaClass.h"
#include "kelm-pack/Packer.h"
#include "lua/LuaModule.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm;
using engine::lua::LuaException;
using engine::lua::LuaValue;
using lua::LuaModule;
using resources::ResMgr;

namespace {

class LuaExportsTest : public test::LuaContentTest {
protected:
    void SetUp() override {
        test::TempDir project;
        project.Write("BundleResources/LDt/Net/Network.txt", "return { name = 'net' }");
        project.Write("BundleResources/Data/Hero/hero.bytes", std::string("a\0b", 3));
        project.Write("BundleResources/Templates/A/Box.template", R"({"root": {"name": "Box"}})");
        StartLua(project);
        if (HasFatalFailure()) return;
    }
};

}  // namespace

TEST_F(LuaExportsTest, ScriptsReachTheFrameworkByTheConventions) {
    auto r = Run(R"(
        local a = ResMgr.GetBundleName("LDt/Net/Network.txt")
        local b = CodeCore.ResMgr.GetBundleName("ldt/net/login.txt")
        local bytes = ResMgr.LoadGameData("Hero/hero.bytes")
        return a == b, a == Util.md5str("ldt/net"), #bytes, ResMgr.IsFormal(), ResMgr.KelmSdkType()
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), 3) << "byte arrays cross as binary-safe strings";
    EXPECT_TRUE(r[3].AsBool()) << "no stage file: formal";
    EXPECT_EQ(r[4].AsInteger(), 2);
}

TEST_F(LuaExportsTest, InstanceMembersCollectionsAndNull) {
    auto r = Run(R"(
        local bundle = ResMgr.LoadBundleSync(ResMgr.GetBundleName("LDt/Net/Network.txt"))
        local count = 0
        for name, b in pairs(ResMgr.LoadedBundles) do count = count + 1 end
        local missing = ResMgr.LoadBundleSync("no-such-bundle")
        local text = ResMgr.LoadTextAsset("LDt/Net/Network.txt")
        return bundle.name, count, IsNull(missing), text.text, ResMgr.Instance:GetSprite("Atlas/None", "x") == nil
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsString(), ResMgr::GetBundleName("LDt/Net/Network.txt"));
    EXPECT_EQ(r[1].AsInteger(), 1);
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_EQ(r[3].AsString(), "return { name = 'net' }");
    EXPECT_TRUE(r[4].AsBool());
}

TEST_F(LuaExportsTest, HostErrorsBecomeLuaErrorsAndDestroyedBundlesReadNull) {
    auto r = Run(R"(
        local ok1, err1 = pcall(ResMgr.WriteDocFile, "../outside.txt", "x")
        local ok2, err2 = pcall(ResMgr.GetBundleName, 12, 13, 14, 15)
        local b = ResMgr.LoadBundleSync(ResMgr.GetBundleName("Data/Hero/hero.bytes"))
        b:Unload(true)
        local ok3, err3 = pcall(function() return b.name end)
        return ok1, tostring(err1), ok2, IsNull(b), ok3, tostring(err3)
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_NE(r[1].AsString().find("outside"), std::string::npos) << r[1].AsString();
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_FALSE(r[4].AsBool());
    EXPECT_NE(r[5].AsString().find("destroyed"), std::string::npos) << r[5].AsString();
}

TEST_F(LuaExportsTest, CachesAreMapsScriptsReadAndReplace) {
    auto r = Run(R"(
        local t = ResMgr.Instance:LoadTemplateSync("Templates/A/Box.template")
        local function count(m) local n = 0 for _ in pairs(m) do n = n + 1 end return n end
        local before = count(ResMgr.LoadedTemplates)
        local same = ResMgr.LoadedTemplates["Templates/A/Box.template"] == t
        ResMgr.LoadedTemplates["Templates/A/Box.template"] = nil
        return before, same, count(ResMgr.LoadedTemplates)
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), 0);
    EXPECT_TRUE(ResMgr::LoadedTemplates.empty());
}
