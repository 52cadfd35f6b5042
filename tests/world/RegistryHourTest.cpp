// The simulated hour the registry's benchmark reports, pinned: where one destroy deadline
// a check is the limit, and what piles up behind it.
#include <gtest/gtest.h>

#include <memory>

#include "ObjectManagerFixture.h"
#include "RegistryHour.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELM_SANITIZED 1
#endif
#endif
#ifndef KELM_SANITIZED
#define KELM_SANITIZED 0
#endif

namespace kelm {
namespace {

using bench::HourScenario;

class RegistryHourTest : public test::ObjectManagerFixture {
protected:
    void WriteContent(const test::TempDir& p) override {
        for (int i = 0; i < bench::kHourSeconds; ++i)
            p.Write("BundleResources/" + bench::HourTemplatePath(i), bench::kHourTemplateJson);
    }
};

// 3600 recycles make 3600 destroy deadlines (the first at 13 s); a check runs every 181
// frames (three seconds of float frame time), 1193 in the hour, and the 1189 from 13 s on
// handle one deadline each, leaving 2411. Where nothing is reused each handled deadline
// destroyed one object and the rest stay alive; with reuse only the few waiting ones do.
bench::HourFigures RunHour(std::unique_ptr<engine::World>& world, engine::ManualClock& clock, HourScenario scenario) {
    world.reset();
    world = std::make_unique<engine::World>(&clock);  // game time from 0
    world::ObjectManager registry;
    const bench::HourFigures f = bench::SimulateHour(*world, registry, scenario);
    registry.DestroyAll();
    return f;
}

TEST_F(RegistryHourTest, OneTemplateReused) {
    const bench::HourFigures f = RunHour(world, clock, HourScenario::ReuseOne);
    EXPECT_EQ(f.deadlines, 2411u);
    EXPECT_EQ(f.liveInactive, 5u);
}

TEST_F(RegistryHourTest, DistinctObjectsNeverReused) {
#if KELM_SANITIZED
    // Some 2400 live objects in every one of 216000 frames outlast the sanitizer build's
    // test timeout; the default build pins the figures.
    GTEST_SKIP() << "too slow under the sanitizers";
#endif
    const bench::HourFigures f = RunHour(world, clock, HourScenario::Distinct);
    EXPECT_EQ(f.deadlines, 2411u);
    EXPECT_EQ(f.liveInactive, 2411u);
}

}  // namespace
}  // namespace kelm
