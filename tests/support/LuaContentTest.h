#pragma once
// Tests of Lua-facing code serve their modules the way a device does: a content project packed by
// kelm-pack into the app folder, the resource manager started on it, then Lua.
#include <gtest/gtest.h>

#include <string>

#include "boot/ProcessState.h"
#include "engine/lua/LuaClass.h"
#include "kelm-pack/Packer.h"
#include "lua/LuaModule.h"
#include "resources/ResMgr.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace kelm::test {

class LuaContentTest : public WorldTest {
protected:
    // Packs `project` into the app folder and creates the Lua environment.
    void StartLua(const TempDir& project) {
        auto r = tools::Packer::Build(project.path(), folders.app.path(), {});
        ASSERT_TRUE(r.ok) << r.error;
        resources::ResMgr::Instance().Init();
        kelm::boot::ProcessState::Install();
        lua::LuaModule::Instance().InitEnv();
    }
    void TearDown() override {
        lua::LuaModule::Instance().DisposeEnv();
        resources::ResMgr::DisposeAll(true);
    }
    engine::lua::LuaResults Run(const std::string& code) { return lua::LuaModule::Instance()._luaEnv->DoString(code); }

    StoreFolders folders;
};

}  // namespace kelm::test
