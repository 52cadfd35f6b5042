/*
 * Checks helpers that append indented, optionally formatted text to a caller's string. Calls add
 * to what is already there, and a bad format must raise without changing it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/StringBuilderExtensions.h"
#include "support/LogCapture.h"

using kelm::core::StringBuilderExtensions;
using kelm::engine::FormatError;
using kelm::engine::LogLevel;

TEST(StringBuilderExtensions, IndentsByFourSpacesALevel) {
    std::string b;
    StringBuilderExtensions::Write(b, 2, "x");
    EXPECT_EQ(b, "        x");
    b.clear();
    StringBuilderExtensions::WriteLine(b, 0, "root {");
    StringBuilderExtensions::WriteLine(b, -3, "neg");
    // The value 2.25 is exact in binary, so F1 giving 2.3 shows that halves round away from zero.
    // Doubled braces come out as single ones.
    StringBuilderExtensions::WriteLineFormat(b, 1, "{0} = {1:F1}; {{set}}", "speed", 2.25f);
    StringBuilderExtensions::WriteFormat(b, 1, "{1}{0}", "a", 7);
    EXPECT_EQ(b, "root {\nneg\n    speed = 2.3; {set}\n    7a");
}

TEST(StringBuilderExtensions, BadFormatRaisesAndLeavesTheBuffer) {
    kelm::test::LogCapture cap;
    std::string b = "kept";
    EXPECT_THROW(StringBuilderExtensions::WriteFormat(b, 2, "{0} {1}", "only"), FormatError);
    EXPECT_THROW(StringBuilderExtensions::WriteLineFormat(b, 1, "open { brace", 1), FormatError);
    // Not even the indentation may remain, so nothing can be appended for good before the format
    // has been checked.
    EXPECT_EQ(b, "kept");
    EXPECT_EQ(cap.Count(LogLevel::Warning, "StringBuilderExtensions.WriteFormat: placeholder {1} has no argument"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "StringBuilderExtensions.WriteLineFormat: stray '{'"), 1u);
}
