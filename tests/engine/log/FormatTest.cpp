#include <gtest/gtest.h>

#include <thread>

#include "engine/log/Format.h"
#include "support/LogCapture.h"

using namespace kelm::engine;

TEST(Format, PlaceholdersTable) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {Format("a {0} b {1}", 1, "x"), "a 1 b x"},
        {Format("{1}{0}{1}", "a", "b"), "bab"},
        {Format("missing {2}", 1), "missing {2}"},
        {Format("{{0}} {0}", 7), "{0} 7"},
        {Format("{x} {", 1), "{x} {"},
        {Format("{0}", true), "True"},
        {Format("{0}", 0.1), "0.1"},
        {Format("{0}", -3), "-3"},
        {Format("{0}", 1.5f), "1.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Log, CaptureFromManyThreads) {
    kelm::test::LogCapture cap;
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([] {
            for (int i = 0; i < 100; ++i) Log::WarningF("w {0}", i);
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(cap.Count(LogLevel::Warning, "w "), 400u);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}
