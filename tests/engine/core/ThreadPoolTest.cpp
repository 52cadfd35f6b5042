/*
 * Tests the manual-reset event and the thread pool built for queued work items. Events order the
 * threads, so the results do not hang on timing: items signal when they have started or met, and
 * the counters are read after Shutdown. The last test covers a process that exits from inside a
 * work item.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/core/ManualResetEvent.h"
#include "engine/core/ThreadPool.h"
#include "support/LogCapture.h"

using kelm::engine::LogLevel;
using kelm::engine::ManualResetEvent;
using kelm::engine::ThreadPool;
using namespace std::chrono_literals;

namespace {

// Long enough never to run out on a loaded machine; the waits end as soon as they can.
constexpr auto kPatience = 60s;

using EventPtr = std::shared_ptr<ManualResetEvent>;

TEST(ManualResetEvent, StaysSetUntilReset) {
    auto a = std::make_shared<ManualResetEvent>();
    auto b = std::make_shared<ManualResetEvent>(true);
    EXPECT_FALSE(a->WaitOne(1ms));
    EXPECT_TRUE(b->WaitOne(0ms));
    EXPECT_TRUE(b->WaitOne(0ms)) << "waiting does not reset it";
    const std::array<EventPtr, 2> both{a, b};
    EXPECT_FALSE(ManualResetEvent::WaitAll(both, 1ms));
    a->Set();
    EXPECT_TRUE(ManualResetEvent::WaitAll(both, 0ms));
    // The form without a timeout would block for good if an event were unset, so it is called
    // while both are set.
    ManualResetEvent::WaitAll(both);
    b->Reset();
    EXPECT_FALSE(b->IsSet());

    kelm::test::LogCapture cap;
    const std::array<EventPtr, 2> withNull{a, nullptr};
    // Both forms reject a null entry and log it, which makes the two errors counted below.
    EXPECT_THROW(ManualResetEvent::WaitAll(withNull), std::invalid_argument);
    EXPECT_THROW(ManualResetEvent::WaitAll(withNull, 1ms), std::invalid_argument);
    EXPECT_EQ(cap.Count(LogLevel::Error, "ManualResetEvent.WaitAll: a null event"), 2u);
}

TEST(ThreadPool, RunsItemsSideBySideAndSurvivesAFailingOne) {
    kelm::test::LogCapture cap;
    // A request for no threads is raised to the minimum.
    ThreadPool pool(0);
    EXPECT_EQ(pool.ThreadCount(), ThreadPool::kMinThreads);
    // Each item waits for the other's event: only two threads at once let both pass.
    auto first = std::make_shared<ManualResetEvent>();
    auto second = std::make_shared<ManualResetEvent>();
    std::atomic<int> met{0};
    // Each item sets its own event before it waits for the other; in the reverse order both would
    // wait until the timeout. The events are shared pointers copied into the items, while met is
    // captured by reference and must outlive the pool.
    auto meet = [&met](EventPtr mine, EventPtr other) {
        mine->Set();
        if (other->WaitOne(kPatience)) ++met;
    };
    // Queued first, so the pool has to survive the exception to run the items after it.
    ASSERT_TRUE(pool.QueueUserWorkItem([] { throw std::runtime_error("boom"); }));
    ASSERT_TRUE(pool.QueueUserWorkItem([=] { meet(first, second); }));
    ASSERT_TRUE(pool.QueueUserWorkItem([=] { meet(second, first); }));
    auto done = std::make_shared<ManualResetEvent>();
    ASSERT_TRUE(pool.QueueUserWorkItem([done] { done->Set(); }));
    ASSERT_TRUE(done->WaitOne(kPatience));
    // done shows only that a later item has run. met is read after Shutdown, which must not return
    // while the meeting items are still at work.
    pool.Shutdown();
    EXPECT_EQ(met.load(), 2);
    EXPECT_EQ(cap.Count(LogLevel::Error, "ThreadPool: a work item failed: boom"), 1u);
    EXPECT_FALSE(pool.QueueUserWorkItem({}));
}

TEST(ThreadPool, ShutdownCutsSleepsShortAndRunsWhatIsQueued) {
    kelm::test::LogCapture cap;
    std::atomic<int> slept{0}, cut{0}, ran{0};
    auto asleep = std::make_shared<ManualResetEvent>();
    {
        // The counters are declared outside this block, so they outlive the pool and its items.
        ThreadPool pool(2);
        // Three hour-long sleeps on the two threads asked for leave work queued at shutdown.
        // Queued sleepers must still run, and their Sleep returns false, which counts as cut.
        for (int i = 0; i < 3; ++i)
            pool.QueueUserWorkItem([&, asleep] {
                asleep->Set();
                (pool.Sleep(std::chrono::hours(1)) ? slept : cut)++;
            });
        pool.QueueUserWorkItem([&] { ++ran; });
        ASSERT_TRUE(asleep->WaitOne(kPatience));
        pool.Shutdown();  // would take hours if the sleeps ran their course
        EXPECT_TRUE(pool.Stopping());
        // Refused with one warning, so this item does not add to ran.
        EXPECT_FALSE(pool.QueueUserWorkItem([&] { ++ran; }));
        EXPECT_FALSE(pool.Sleep(std::chrono::hours(1)));
        pool.Shutdown();  // again, and once more from the destructor
    }
    EXPECT_EQ(slept.load(), 0);
    EXPECT_EQ(cut.load(), 3);
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "ThreadPool.QueueUserWorkItem: the pool is shutting down"), 1u);
}

TEST(ThreadPool, AWorkItemMayEndTheProcess) {
    // In this style googletest runs the death test in a freshly started process instead of a bare
    // fork, which matters when threads exist. There the main thread waits on an event that is not
    // set, so the exit with code 3 has to come from the work item.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit runs the shared pool's shutdown on one of its own threads.
    EXPECT_EXIT(
        {
            ThreadPool::Shared().QueueUserWorkItem([] { std::exit(3); });
            ManualResetEvent never;
            never.WaitOne();
        },
        ::testing::ExitedWithCode(3), "called from one of its own threads");
}

}  // namespace
