/*
 * Checks ThreadTest in two roles: a component that queues sleeping jobs on the shared thread pool,
 * and an event bus keyed by event type. The jobs report only through the log, so TimedLog replaces
 * the log sink, stamps each line with its arrival time and lets a test block until a given line
 * appears. The thread tests use real sleeps of one to five seconds. The bus tests run entirely on
 * the calling thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "core/ThreadTest.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "support/WorldFixture.h"

using kelm::core::ThreadTest;
using kelm::engine::Log;
using kelm::engine::LogLevel;
using Clock = std::chrono::steady_clock;

namespace {

// Log lines with the moment they were written, from any thread; they also go to stderr.
class TimedLog {
public:
    TimedLog() {
        previous_ = Log::SetSink([this](LogLevel, std::string_view text) {
            // The exit test matches its child's stderr, so lines have to be printed as well as
            // stored. The length is passed because a string_view need not end in a null.
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back({std::string(text), Clock::now()});
            cv_.notify_all();
        });
    }
    // The installed sink captures this object, so the previous sink must be put back before the
    // members go away.
    ~TimedLog() { Log::SetSink(std::move(previous_)); }

    struct Line {
        std::string text;
        Clock::time_point at;
    };

    // Every line so far, once one equal to text has arrived; empty when none did in time.
    std::vector<Line> WaitFor(const std::string& text) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate is checked under the lock before waiting, so a line that arrived earlier
        // is not missed. The limit is far above the longest sleep and only stops a hang.
        const bool seen = cv_.wait_for(lock, std::chrono::seconds(90), [&] {
            return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; });
        });
        return seen ? lines_ : std::vector<Line>{};
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Line> lines_;
    Log::Sink previous_;
};

class ThreadTestTest : public kelm::test::WorldTest {};

TEST_F(ThreadTestTest, OverComesAfterBothSleepsEvenWhenTheComponentIsGone) {
    TimedLog log;
    auto* test = Make("threads")->AddComponent<ThreadTest>();
    // Taken before the jobs are queued, so the time measured up to "over" cannot come out shorter
    // than the sleeps.
    const auto started = Clock::now();
    Step();  // Start queues the jobs
    // The jobs keep the events alive on their own.
    kelm::engine::DestroyImmediate(test);
    // Drops the whole world too, so the jobs finish with neither the component nor its scene left.
    world.reset();

    const auto lines = log.WaitFor("over");
    ASSERT_FALSE(lines.empty()) << "no \"over\"";
    const std::regex wait(R"(Thread ([01]) wait (\d+)ms)");
    int longest = 0;
    std::vector<int> ids;
    bool ready = false;
    for (const auto& l : lines) {
        std::smatch m;
        if (std::regex_match(l.text, m, wait)) {
            ids.push_back(std::stoi(m[1]));
            const int ms = std::stoi(m[2]);
            EXPECT_GE(ms, 1000);
            EXPECT_LT(ms, 5000);
            longest = std::max(longest, ms);
        }
        ready = ready || l.text == "Ready.....";
    }
    // The two jobs may log in either order, so the ids are sorted before comparing.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 1}));
    EXPECT_TRUE(ready);
    ASSERT_EQ(lines.back().text, "over");
    // The wait covers the longer sleep: with 1200 ms and 4300 ms, "over" may not come before 4300
    // ms.
    EXPECT_GE(lines.back().at - started, std::chrono::milliseconds(longest));
}

TEST_F(ThreadTestTest, ProcessExitsCleanlyWhileJobsSleep) {
    // The threadsafe style runs the test binary afresh for the child. A plain fork would copy only
    // the calling thread and leave the pool without its workers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Leaving through std::exit does not destroy locals, so the TimedLog sink stays installed
    // during shutdown and can still print the final "over".
    EXPECT_EXIT(
        {
            TimedLog log;
            Make("threads")->AddComponent<ThreadTest>();
            Step();
            kelm::engine::ThreadPool::Shared().QueueUserWorkItem([] {
                ThreadTest::ThreadFunc({7, 3'600'000}, std::make_shared<kelm::engine::ManualResetEvent>());
            });
            if (log.WaitFor("Thread 7 wait 3600000ms").empty()) std::exit(1);
            // Exit runs the pool's shutdown: the hour-long sleep ends, "over" follows.
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "over");
}

struct OtherEvent : ThreadTest::BaseEvent {
    std::string tag;
};

TEST_F(ThreadTestTest, EventBusCallsInOrderAndWalksASnapshot) {
    auto* bus = Make("bus")->AddComponent<ThreadTest>();
    std::vector<std::string> calls;
    bus->AddEvent<ThreadTest::TimeEvent>(
        [&](ThreadTest::TimeEvent& e) { calls.push_back("a" + std::to_string(e.id)); });
    bus->AddEvent<ThreadTest::TimeEvent>([&](ThreadTest::TimeEvent& e) {
        // Reads num while the first handler reads id, so the result shows both the call order and
        // that each handler saw the initialised event.
        calls.push_back("b" + std::to_string(e.num));
        // Added while the handler broadcasts: runs from the next broadcast on.
        bus->AddEvent<ThreadTest::TimeEvent>([&](ThreadTest::TimeEvent&) { calls.push_back("late"); });
    });
    bus->AddEvent<ThreadTest::TimeEvent>({});  // an empty callback is skipped

    bus->Broadcast<ThreadTest::TimeEvent>([](ThreadTest::TimeEvent& e) {
        e.id = 3;
        e.num = 4;
    });
    // "late" is missing because the broadcast walks the list as it was at the start.
    EXPECT_EQ(calls, (std::vector<std::string>{"a3", "b4"}));
    calls.clear();
    bus->Broadcast<ThreadTest::TimeEvent>();
    // Without an initialiser the fields are zero. This round adds another "late" handler, but only
    // the one from the first round runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b0", "late"}));

    // No callback for this type: the event is still made and initialised.
    calls.clear();
    bool initialised = false;
    bus->Broadcast<OtherEvent>([&](OtherEvent& e) {
        // The initialiser must receive a freshly made event, with its tag still empty, even though
        // no handler is waiting for it.
        initialised = e.tag.empty();
        e.tag = "x";
    });
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(calls.empty());
    bus->TestAction(1, 2);
}

}  // namespace
