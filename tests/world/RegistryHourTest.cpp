// The simulated hour the registry's benchmark reports, pinned: where one destroy deadline
// a check is the limit, and what piles up behind it.
#include <gtest/gtest.h>

#include "ObjectManagerFixture.h"
#include "RegistryHour.h"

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

TEST_F(RegistryHourTest, OneHourWithOneDelayedRecycleASecond) {
    struct Case {
        HourScenario scenario;
        size_t deadlines, liveInactive;
    };
    // 3600 recycles make 3600 destroy deadlines (the first at 13 s); a check runs every 181
    // frames (three seconds of float frame time), 1193 in the hour, and the 1189 from 13 s on
    // handle one deadline each. Where nothing is reused each handled deadline destroyed one
    // object; with reuse only the few waiting ones are alive.
    const Case cases[] = {
        {HourScenario::ReuseOne, 2411, 5},
        {HourScenario::Distinct, 2411, 2411},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario == HourScenario::ReuseOne ? "one template reused" : "distinct, never reused");
        world.reset();
        world = std::make_unique<engine::World>(&clock);
        world::ObjectManager registry;
        const bench::HourFigures f = bench::SimulateHour(*world, registry, c.scenario);
        EXPECT_EQ(f.deadlines, c.deadlines);
        EXPECT_EQ(f.liveInactive, c.liveInactive);
        registry.DestroyAll();
    }
}

}  // namespace
}  // namespace kelm
