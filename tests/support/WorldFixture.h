/*
 * Gives each test its own World on a ManualClock, with input reset before the test body runs.
 * Tests build objects with Make and advance the world through Step or Frames, a sixtieth of a
 * second at a time by default.
 */
#pragma once
// A world on a manual clock, fresh for every test.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Input.h"

namespace kelm::test {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() : world(std::make_unique<engine::World>(&clock)) { engine::Input::Reset(); }
    ~WorldTest() override { world.reset(); }

    void Step(double dt = 1.0 / 60.0) { world->Step(dt); }
    void Frames(int n, double dt = 1.0 / 60.0) { world->StepFrames(n, dt); }
    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }

    // Declared before world, which is built with its address.
    engine::ManualClock clock;
    std::unique_ptr<engine::World> world;
};

}  // namespace kelm::test
