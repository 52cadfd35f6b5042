#pragma once
// One simulated hour of the object registry: 60 frames a second on a manual clock, one
// object created and recycled with a delay each second. Shared by the registry's benchmark
// and its test, so the figures the test pins are the ones the benchmark reports.
//
// Both scenarios add one destroy deadline a second while a destroy check, every three
// seconds, handles one deadline: the deadline queue grows by about two a check. Where
// objects are never reused, that many objects also stay alive, hidden.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "world/ObjectManager.h"

namespace kelm::bench {

enum class HourScenario {
    ReuseOne,  // one template: each second takes the pooled object back when there is one
    Distinct,  // a template of its own each second: nothing is ever reused
};

inline constexpr int kHourSeconds = 3600;
inline constexpr int kHourFps = 60;
inline constexpr int32_t kHourRecycleDelay = 5;

// The content the scenarios load: kHourSeconds templates, one tiny object each.
inline std::string HourTemplatePath(int index) { return "Templates/Hour/Obj" + std::to_string(index) + ".template"; }
inline std::string HourTemplateEntry(int index) { return "template/obj" + std::to_string(index) + ".template"; }
inline constexpr const char* kHourTemplateJson = R"({"root": {"name": "HourObj"}})";

struct HourFigures {
    size_t deadlines = 0;     // destroy deadlines still queued
    size_t liveInactive = 0;  // registered objects, alive, not in use and hidden
};

inline HourFigures CountHourFigures(const world::ObjectManager& registry) {
    HourFigures f;
    f.deadlines = registry.m_DestroyQueue.size();
    for (const auto& [id, data] : registry.m_ObjectDict) {
        const engine::GameObject* go = data->m_obj.Get();
        if (!data->isUsed && go && !go->activeSelf()) ++f.liveInactive;
    }
    return f;
}

// Steps `world` (on a manual clock, best fresh: time from 0) through the hour, calling the
// registry's update after each frame as Lua does. Throws what the registry throws (a
// template that does not load).
inline HourFigures SimulateHour(engine::World& world, world::ObjectManager& registry, HourScenario scenario) {
    const double dt = 1.0 / kHourFps;
    for (int second = 0; second < kHourSeconds; ++second) {
        for (int frame = 0; frame < kHourFps; ++frame) {
            world.Step(dt);
            registry.OnUpdate(world.time().deltaTime());
            // Mid-second, so the whole seconds of the stamp do not hang on rounding.
            if (frame != kHourFps / 2 - 1) continue;
            const int index = scenario == HourScenario::ReuseOne ? 0 : second;
            registry.RecycleObj(registry.CreateOrGetObj(HourTemplatePath(index)), kHourRecycleDelay);
        }
    }
    return CountHourFigures(registry);
}

}  // namespace kelm::bench
