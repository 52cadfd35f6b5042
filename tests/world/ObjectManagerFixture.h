#pragma once
// The object registry's tests: a packed project with a few templates, a registry of the
// test's own, and the shared Instance put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/LuaContentTest.h"
#include "support/TempDir.h"
#include "world/ObjectManager.h"

namespace kelm::test {

// A box with an active and an inactive child, and a plain ball.
inline constexpr const char* kBox = "Templates/Obj/Box.template";
inline constexpr const char* kBall = "Templates/Obj/Ball.template";
inline constexpr const char* kMissing = "Templates/Obj/Missing.template";

class ObjectManagerFixture : public LuaContentTest {
protected:
    void SetUp() override {
        project.Write("BundleResources/Templates/Obj/Box.template", R"({"root": {"name": "Box", "children": [
            {"name": "Child", "transform": {"position": [0, 1, 0]}},
            {"name": "Hidden", "active": false}]}})");
        project.Write("BundleResources/Templates/Obj/Ball.template", R"({"root": {"name": "Ball"}})");
        WriteContent(project);
        StartLua(project);
        saved_ = world::ObjectManager::Instance;
        world::ObjectManager::Instance = std::make_shared<world::ObjectManager>();
    }
    void TearDown() override {
        world::ObjectManager::Instance = saved_;
        LuaContentTest::TearDown();
    }
    // More content, written before the project is packed.
    virtual void WriteContent(const TempDir&) {}

    // One frame, then the registry's update as Lua calls it; true when a destroy check ran.
    bool Frame() {
        Step();
        const float before = om.m_delay;
        om.OnUpdate(world->time().deltaTime());
        return om.m_delay == 0.0f && before != 0.0f;
    }
    // Frames until game time reaches t.
    void RunTo(double t) {
        while (world->time().time() < t) Frame();
    }

    TempDir project;
    world::ObjectManager om;

private:
    std::shared_ptr<world::ObjectManager> saved_;
};

}  // namespace kelm::test
