#pragma once
// A world on the manual clock with a game host to run downloads: a tiny content project
// gives the host its "Init" module, the persistent folder is fresh for each test.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "boot/GameHost.h"
#include "hotupdate/DownloadTaskMgr.h"
#include "kelm-pack/Packer.h"
#include "lua/LuaModule.h"
#include "resources/ResMgr.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace kelm::test {

class DownloadFixture : public WorldTest {
protected:
    void SetUp() override {
        project.Write("BundleResources/LDt/Init.txt", "return true");
        const auto r = tools::Packer::Build(project.path(), folders.app.path(), {});
        ASSERT_TRUE(r.ok) << r.error;
        resources::ResMgr::Instance().Init();
        host = Make("boot")->AddComponent<boot::GameHost>();
    }
    void TearDown() override {
        hotupdate::DownloadTaskMgr::Clear();
        world.reset();
        lua::LuaModule::Instance().DisposeEnv();
        resources::ResMgr::DisposeAll(true);
    }

    // Steps frames of dt until pred holds or `wall` seconds of real time pass.
    bool StepUntil(const std::function<bool()>& pred, double dt = 1.0 / 60.0, double wall = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step(dt);
            // Loopback I/O needs real time to move; a frame of the manual clock takes none.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    TempDir project;
    StoreFolders folders;
    boot::GameHost* host = nullptr;
};

}  // namespace kelm::test
