/*
 * These tests check text formatting with numbered placeholders and optional specifiers, in a
 * lenient form that leaves what it cannot fill as written and a strict form that throws for it.
 * Tables pair finished text with the text expected. The last test checks that log lines written
 * from several threads at once are all captured.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "engine/log/Format.h"
#include "engine/math/Math.h"
#include "support/LogCapture.h"

using namespace kelm::engine;

// Placeholders pick arguments by index, so they may repeat or come in any order: "{1}{0}{1}" with
// a and b gives "bab". Doubled braces become single ones and shield what they enclose, so "{{0}}"
// prints "{0}".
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

TEST(Format, SpecifiersTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Rounding starts from the shortest decimal text. The float nearest 1.005 lies slightly below
    // it and would round to 1.00 in binary, yet "1.01" is expected. A carry may add a digit, as
    // 9.96 becomes "10.0", and a negative value that rounds to zero loses its sign.
    struct Case {
        std::string got, want;
    } cases[] = {
        // Fixed decimals round the value as it reads, half away from zero.
        {Format("{0:F2}", 1.005f), "1.01"},
        {Format("{0:F2}", 1.005), "1.01"},
        {Format("{0:F2}", 1.004999f), "1.00"},
        {Format("{0:F1}", 0.25), "0.3"},
        {Format("{0:F0}", -2.5), "-3"},
        {Format("{0:F1}", 9.96), "10.0"},
        {Format("{0:F3}", 0.0005f), "0.001"},
        {Format("{0:F2}", 1e-7f), "0.00"},
        {Format("{0:F2}", -0.001), "0.00"},
        {Format("{0:F2}", 123456789.0), "123456789.00"},
        {Format("{0:F}", 3.14159), "3.14"},
        {Format("{0:f1}", 2.0f), "2.0"},
        {Format("{0:F2}", 7), "7.00"},
        {Format("{0:F0}", 7u), "7"},
        {Format("{0:F1}", nan), "NaN"},
        {Format("{0}", 0.1f), "0.1"},
        // As the game's log lines write them.
        {Format("距离: {1:F2}，预计时间: {2:F2}秒", "b", 12.3456f, 2.0f), "距离: 12.35，预计时间: 2.00秒"},
        {Format("{0} (等待时间: {1:F1}s)", "Coin", 5.04f), "Coin (等待时间: 5.0s)"},
        // Vectors, quaternions and colours: two decimals unless asked.
        {Format("{0}", Vector3(1, 2, 3)), "(1.00, 2.00, 3.00)"},
        {Format("{0:F1}", Vector2(0.25f, -1)), "(0.3, -1.0)"},
        {Format("{0:F0}", Vector4(1, 2, 3, 4.5f)), "(1, 2, 3, 5)"},
        {Format("{0}", QuaternionIdentity()), "(0.00, 0.00, 0.00, 1.00)"},
        {Format("{0:F3}", Color{1, 0.5f, 0, 1}), "RGBA(1.000, 0.500, 0.000, 1.000)"},
        // Unknown specifiers print the value plainly.
        {Format("{0:X4}", 255), "255"},
        {Format("{0:N2}", 1.5f), "1.5"},
        {Format("{0:F2x}", 1.5), "1.5"},
        {Format("{0:F100}", 1.5), "1.5"},
        {Format("{0:}", 3), "3"},
        {Format("{0:F2}", "abc"), "abc"},
        {Format("{0:F2}", true), "True"},
        {Format("{0:G}", Vector2(1, 2)), "(1.00, 2.00)"},
        // Escapes, and placeholders that are not ones.
        {Format("{{0:F2}}", 1), "{0:F2}"},
        {Format("{{{0:F1}}}", 1.25), "{1.3}"},
        {Format("{3:F2} {0:F2", 1), "{3:F2} {0:F2"},
        {Format("{0:{1}}", 1, 2), "{0:2}"},
        // Texts given as texts stay as they are.
        {FormatList("{0:F2}", {"1.005"}), "1.005"},
    };
    // In "{0:{1}}" the outer braces form no placeholder, but the inner {1} is still filled, which
    // gives "{0:2}".
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, StrictKeepsEscapesAndRaisesOnWhatLenientKeeps) {
    // "{{{0}}}" reads as an escaped brace, the placeholder and another escaped brace, giving
    // "{a}". 2.25 at one decimal rounds away from zero to 2.3.
    EXPECT_EQ(FormatStrict("{{{0}}} {1:F1} }}{{", "a", 2.25), "{a} 2.3 }{");
    EXPECT_EQ(FormatStrict("no placeholders"), "no placeholders");
    // Each of these stays as written in the lenient form.
    const char* bad[] = {"{1}", "{0} {2}", "{", "}", "a } b", "{x}", "{0:F2", "{0", "{12345678}", "{0:{1}}"};
    for (const char* fmt : bad) {
        EXPECT_THROW(FormatStrict(fmt, "only"), FormatError) << fmt;
        EXPECT_NO_THROW(Format(fmt, "only")) << fmt;
    }
    try {
        FormatStrict("x {3}", 1);
        FAIL();
    } catch (const FormatError& e) {
        // The message names the placeholder and how many arguments were given, so a bad format can
        // be found from the log.
        EXPECT_NE(std::string(e.what()).find("{3} has no argument (1 given)"), std::string::npos) << e.what();
    }
}

TEST(Log, CaptureFromManyThreads) {
    kelm::test::LogCapture cap;
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([] {
            for (int i = 0; i < 100; ++i) Log::WarningF("w {0}", i);
        });
    // The threads must have finished before counting, or lines still to come would be missed. Four
    // threads with 100 lines each make 400.
    for (auto& t : ts) t.join();
    EXPECT_EQ(cap.Count(LogLevel::Warning, "w "), 400u);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}
