/*
 * These tests check listeners that hear log messages beside the normal sink. A message from the
 * main thread reaches them at once, while those of other threads wait in a bounded queue until the
 * next frame, so listeners run on the main thread. The sink gets each message immediately in both
 * cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/log/LogListeners.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

namespace {

// Records what one listener hears, with the thread it heard it on; removed at the end.
class LogListenersTest : public kelm::test::WorldTest {
protected:
    LogListenersTest() {
        id = LogListeners::Add([this](LogLevel level, std::string_view text) {
            heard.push_back(std::string(LogLevelName(level)) + ":" + std::string(text));
            // Once false this stays false, so a single message heard on the wrong thread is enough
            // to fail the later check.
            onMain = onMain && LogListeners::OnMainThread();
        });
    }
    // The listener holds this, so it has to be removed before the members it writes to are
    // destroyed.
    ~LogListenersTest() override { LogListeners::Remove(id); }

    LogCapture cap;
    int id = 0;
    std::vector<std::string> heard;
    bool onMain = true;
};

TEST_F(LogListenersTest, MainThreadMessagesArriveAtOnceBesideTheSink) {
    Log::Info("one");
    Log::WarningF("two {0}", 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"info:one", "warning:two 2"}));
    EXPECT_TRUE(cap.Contains("two 2"));
    EXPECT_TRUE(LogListeners::Remove(id));
    // The second removal finds nothing and says so, without failing.
    EXPECT_FALSE(LogListeners::Remove(id));
    Log::Info("three");
    EXPECT_EQ(heard.size(), 2u);
    // An empty listener is refused with an error, and 0 is returned in place of an id.
    EXPECT_EQ(LogListeners::Add(nullptr), 0);
    EXPECT_EQ(cap.Count(LogLevel::Error, "empty listener"), 1u);
}

TEST_F(LogListenersTest, OtherThreadsWaitForTheNextFrame) {
    std::thread([] {
        Log::Error("off 1");
        Log::Info("off 2");
        LogListeners::DeliverQueued();  // not the main thread: nothing happens
    }).join();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(cap.Contains("off 1"));  // the sink has it at once
    Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"error:off 1", "info:off 2"}));
    EXPECT_TRUE(onMain);
    // A second frame adds nothing, so the queue was emptied by the first.
    Step();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(LogListenersTest, OtherThreadsQueueIsBoundedAndSaysWhatItDropped) {
    const size_t extra = 5;
    std::thread([extra] {
        for (size_t i = 0; i < LogListeners::kMaxQueued + extra; ++i) Log::Info("off " + std::to_string(i));
    }).join();
    Step();
    // Five messages too many were sent, so "off 0" to "off 4" are lost. The warning that reports
    // this comes first and is not counted against the limit, hence the 1.
    ASSERT_EQ(heard.size(), LogListeners::kMaxQueued + 1);
    EXPECT_EQ(heard.front(), "warning:Log listeners: 5 messages of other threads were dropped unheard");
    EXPECT_EQ(heard[1], "info:off 5") << "the oldest go first";
    EXPECT_EQ(heard.back(), "info:off " + std::to_string(LogListeners::kMaxQueued + extra - 1));
}

TEST_F(LogListenersTest, ListenersThatLogOrThrowNeitherLoopNorStopOthers) {
    int echoes = 0;
    // This listener logs from within a delivery. Its message goes to the sink but not back to the
    // listeners, otherwise it would answer itself without end.
    const int echo = LogListeners::Add([&](LogLevel, std::string_view text) {
        ++echoes;
        Log::Info("echo of " + std::string(text));
    });
    // Registered before the last listener, so that one still hearing "ping" shows that the
    // exception did not stop the delivery.
    const int thrower = LogListeners::Add([](LogLevel, std::string_view) { throw std::runtime_error("broken"); });
    const int last =
        LogListeners::Add([this](LogLevel, std::string_view text) { heard.push_back("last:" + std::string(text)); });
    Log::Info("ping");
    EXPECT_EQ(echoes, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"info:ping", "last:ping"}));
    EXPECT_TRUE(cap.Contains("echo of ping"));  // to the sink only
    EXPECT_EQ(cap.Count(LogLevel::Error, "Log listener failed: broken"), 1u);
    // The echo listener refers to a local variable, so it must be gone before the test returns.
    for (int other : {echo, thrower, last}) LogListeners::Remove(other);
}

}  // namespace
