/*
 * Exercises the bookkeeping that decides when a loaded bundle may be unloaded. One parameterised
 * suite drives a BundleRefInfo directly and compares its count with the two user sets behind it.
 * The fixture tests go through the static tables of BundleRef: a first user makes an entry live,
 * losing the last one moves it to WaitingDisposeBundle with a time stamp, and CheckExpiredBundle
 * later drops entries that have waited long enough. Time comes from a manual clock, so tests
 * advance it rather than sleep. The tables outlive a test, which is why the fixture resets them on
 * both sides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/CoreMain.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "resources/BundleRef.h"
#include "resources/BundleRefInfo.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using kelm::boot::CoreMain;
using kelm::engine::LogLevel;
using kelm::resources::BundleRef;
using kelm::resources::BundleRefInfo;
using kelm::resources::ResMgr;

namespace {

// ---- one bundle's users ----------------------------------------------------------------

struct UserOp {
    char op;  // 'a' add asset user, 'b' add bundle user, 'x' drop asset user, 'y' drop bundle user
    std::string user;
};

struct CountCase {
    const char* label;
    std::vector<UserOp> ops;
    int expected;
};

class BundleRefInfoCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(BundleRefInfoCount, CountsDistinctUsers) {
    BundleRefInfo info("b");
    for (const auto& [op, user] : GetParam().ops) {
        if (op == 'a') info.AddAssetRef(user);
        if (op == 'b') info.AddBundleRef(user);
        if (op == 'x') info.DelAssetRef(user);
        if (op == 'y') info.DelBundleRef(user);
    }
    EXPECT_EQ(info.refCount, GetParam().expected);
    EXPECT_EQ(info.IsEmpty(), GetParam().expected == 0);
    // Either set may be absent and then counts as zero. The same name "x" held once as asset and
    // once as bundle gives 1 + 1 = 2, because the sets are separate.
    const size_t sizes = (info.AssetRef ? info.AssetRef->size() : 0) + (info.BundleRef ? info.BundleRef->size() : 0);
    EXPECT_EQ(static_cast<size_t>(info.refCount), sizes);
}

// The letter picks the set: dropping "x" with 'y' searches the bundle users, so the asset user "x"
// stays and the count remains 1. Dropping an unknown user, or the same one twice, must not push
// the count below 0.
INSTANTIATE_TEST_SUITE_P(Cases, BundleRefInfoCount,
                         ::testing::Values(CountCase{"same_asset_twice", {{'a', "x"}, {'a', "x"}}, 1},
                                           CountCase{"two_assets", {{'a', "x"}, {'a', "y"}}, 2},
                                           CountCase{"same_name_as_asset_and_bundle", {{'a', "x"}, {'b', "x"}}, 2},
                                           CountCase{"drop_unknown_user", {{'x', "x"}, {'y', "x"}}, 0},
                                           CountCase{"drop_twice", {{'a', "x"}, {'x', "x"}, {'x', "x"}}, 0},
                                           CountCase{"drop_from_other_set", {{'a', "x"}, {'y', "x"}}, 1},
                                           CountCase{"add_after_drop", {{'b', "x"}, {'y', "x"}, {'b', "x"}}, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- the tables and the expiry check ----------------------------------------------------

class BundleRefTest : public kelm::test::WorldTest {
protected:
    BundleRefTest() { Reset(); }
    ~BundleRefTest() override { Reset(); }
    static void Reset() {
        ResMgr::DisposeAll(true);
        // Cleared after DisposeAll, so entries the disposal might park here are removed as well.
        BundleRef::WaitingDisposeBundle.clear();
    }
    // Real time passes; CoreMain::MainTime reads it without a frame.
    void Wait(double seconds) { clock.Advance(seconds); }
    // A bundle whose only user has come and gone.
    static void Idle(const std::string& name) {
        // The count goes from 0 to 1 and back, so the entry lands in the waiting table stamped
        // with the current clock time.
        BundleRef::RefByAsset(name, "user");
        BundleRef::DelRefByAsset(name, "user");
    }
    static bool Live(const std::string& name) { return BundleRef::BundleRefInfos.contains(name); }
    static bool Waiting(const std::string& name) { return BundleRef::WaitingDisposeBundle.contains(name); }
};

TEST_F(BundleRefTest, LastUserGoneMovesEntryToWaitingWithMainTime) {
    Wait(42.5);
    BundleRef::RefByAsset("b", "x");
    // Users are a set, so this repeat adds nothing and the single release of "x" below is enough.
    BundleRef::RefByAsset("b", "x");
    BundleRef::RefByBundle("b", "dep");
    BundleRef::DelRefByAsset("b", "x");
    ASSERT_TRUE(Live("b"));  // the bundle user still holds it
    EXPECT_EQ(BundleRef::BundleRefInfos.at("b").refCount, 1);

    BundleRef::DelRefByBundle("b", "dep");
    EXPECT_FALSE(Live("b"));
    ASSERT_TRUE(Waiting("b"));
    // The first check ties the stamp to MainTime, the second ties MainTime to the 42.5 s the test
    // has advanced.
    EXPECT_DOUBLE_EQ(BundleRef::WaitingDisposeBundle.find("b")->UnusedAt, CoreMain::MainTime());
    EXPECT_DOUBLE_EQ(BundleRef::WaitingDisposeBundle.find("b")->UnusedAt, 42.5);
}

TEST_F(BundleRefTest, ReleasingTouchesOnlyLiveEntries) {
    BundleRef::DelRefByAsset("nobody", "x");
    EXPECT_FALSE(Live("nobody"));
    EXPECT_FALSE(Waiting("nobody"));

    Idle("b");
    // Kept for comparison: a second stamp taken after the 5 s wait would be 5 higher.
    const double stamp = BundleRef::WaitingDisposeBundle.find("b")->UnusedAt;
    Wait(5);
    BundleRef::DelRefByAsset("b", "user");  // already waiting: no new stamp
    EXPECT_DOUBLE_EQ(BundleRef::WaitingDisposeBundle.find("b")->UnusedAt, stamp);
    EXPECT_EQ(BundleRef::WaitingDisposeBundle.size(), 1u);
}

struct ExpiryCase {
    const char* label;
    bool immediately;
    double idle;
    bool expired;
};

class BundleRefExpiry : public BundleRefTest, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(BundleRefExpiry, ExpiresOnlyAfterTheLimit) {
    // Gives the bundle a non-zero stamp, so the check has to subtract. In the 300.0 case the clock
    // ends at 310 and the stamp is 10: exactly 300 s idle, and the entry stays.
    Wait(10);
    Idle("b");
    Wait(GetParam().idle);
    BundleRef::CheckExpiredBundle(GetParam().immediately);
    EXPECT_EQ(Waiting("b"), !GetParam().expired);
}

// Both limits are strict. Without the flag 300.0 s stays and 300.5 s goes; with it the limit is
// zero, so one frame of 1/60 s is enough but no elapsed time is not.
INSTANTIATE_TEST_SUITE_P(Cases, BundleRefExpiry,
                         ::testing::Values(ExpiryCase{"idle_300s_not_yet", false, 300.0, false},
                                           ExpiryCase{"idle_over_300s", false, 300.5, true},
                                           ExpiryCase{"idle_200s_not_yet", false, 200.0, false},
                                           ExpiryCase{"immediately_no_time_passed", true, 0.0, false},
                                           ExpiryCase{"immediately_one_frame", true, 1.0 / 60.0, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(BundleRefTest, UnloadsAtMostTenPerCheckInTheOrderTheyBecameIdle) {
    // Names fall in reverse alphabetical order so that a name-ordered walk would differ.
    std::vector<std::string> names;
    // Makes b200 down to b176 idle, half a second apart, with stamps 0, 0.5 and so on up to 12.0.
    for (int i = 0; i < 25; ++i) {
        names.push_back("b" + std::to_string(200 - i));
        Idle(names.back());
        Wait(0.5);
    }
    // The clock now reads 12.5 + 301 = 313.5. Even the youngest stamp, 12.0, is 301.5 s old, so
    // all 25 entries are due and only the cap per call holds any back.
    Wait(301);

    const std::vector<size_t> left = {15, 5, 0};
    for (size_t call = 0; call < left.size(); ++call) {
        BundleRef::CheckExpiredBundle(false);
        ASSERT_EQ(BundleRef::WaitingDisposeBundle.size(), left[call]) << "after call " << call + 1;
        // The survivors must be the tail of the list: after the first call b190 to b176. A walk
        // sorted by name would have removed b176 first.
        EXPECT_EQ(BundleRef::WaitingDisposeBundle.Names(),
                  std::vector<std::string>(names.end() - static_cast<long>(left[call]), names.end()));
    }
}

TEST_F(BundleRefTest, RevivedEntryKeepsItsUsersAndIsNotUnloaded) {
    BundleRef::RefByAsset("b", "x");
    BundleRef::RefByBundle("b", "dep");
    BundleRef::DelRefByAsset("b", "x");
    BundleRef::DelRefByBundle("b", "dep");
    ASSERT_TRUE(Waiting("b"));
    // 200 s pass before the revival and 200 s after it. Neither alone reaches the limit but
    // together they make 400, so a stamp that survived the revival would show up as an unload.
    Wait(200);

    BundleRef::RefByAsset("b", "y");
    EXPECT_FALSE(Waiting("b"));
    ASSERT_TRUE(Live("b"));
    const BundleRefInfo& info = BundleRef::BundleRefInfos.at("b");
    EXPECT_EQ(info.refCount, 1);
    EXPECT_TRUE(info.AssetRef.has_value());
    // Only an asset user was added after the revival, so a bundle set that still exists shows the
    // old record was moved back rather than a new one created.
    EXPECT_TRUE(info.BundleRef.has_value());

    Wait(200);
    BundleRef::CheckExpiredBundle(false);
    BundleRef::CheckExpiredBundle(true);
    EXPECT_TRUE(Live("b"));
}

TEST_F(BundleRefTest, DueEntriesAreFoundAfterTheClockRestarts) {
    // Entries stamped late on one world's clock, then a new world starts from zero.
    Wait(1000);
    for (const char* name : {"old1", "old2"}) Idle(name);
    {
        kelm::engine::ManualClock fresh;
        kelm::engine::World next(&fresh);
        // The old entries carry the stamp 1000 and "new" gets 1. At time 2 "new" has been idle for
        // 1 s, while the old ones come out at -998 and are not due. They also became idle earlier,
        // so a walk that stopped at the first entry not yet due would miss "new".
        fresh.Advance(1);
        Idle("new");
        fresh.Advance(1);
        BundleRef::CheckExpiredBundle(true);
        EXPECT_FALSE(Waiting("new"));
        EXPECT_TRUE(Waiting("old1"));
        EXPECT_TRUE(Waiting("old2"));
    }
}

TEST_F(BundleRefTest, ClearDropsLiveEntriesOnly) {
    BundleRef::RefByAsset("live", "x");
    Idle("idle");
    BundleRef::Clear();
    EXPECT_TRUE(BundleRef::BundleRefInfos.empty());
    EXPECT_TRUE(Waiting("idle"));
}

TEST_F(BundleRefTest, PrintInfoLogsThreeLinesPerLiveEntry) {
    BundleRef::RefByAsset("one", "x");
    BundleRef::RefByAsset("two", "x");
    BundleRef::RefByBundle("two", "y");
    Idle("idle");
    kelm::test::LogCapture cap;
    ResMgr::PrintBundleRef();
    // Two live entries at three lines each make 6; the waiting entry adds none.
    EXPECT_EQ(cap.Count(LogLevel::Info), 6u);
    EXPECT_EQ(cap.Count(LogLevel::Info, "two"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Info, "refCount: 2"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Info, "idle"), 0u);
}

}  // namespace
