#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/native/kelmlua.h"

namespace {

using Buffer = std::vector<uint8_t>;

// Runs one transform; an empty result means "no transform" (length 0).
Buffer Apply(uint8_t* (*fn)(const uint8_t*, int32_t, int32_t*), const Buffer& in) {
    int32_t outLength = -1;
    uint8_t* out = fn(in.data(), static_cast<int32_t>(in.size()), &outLength);
    EXPECT_GE(outLength, 0);
    EXPECT_EQ(out == nullptr, outLength == 0);
    Buffer result(out, out + (out ? outLength : 0));
    std::free(out);
    return result;
}

Buffer Text(const std::string& s) { return Buffer(s.begin(), s.end()); }

Buffer Random(size_t n) {
    std::mt19937 rng(11);
    Buffer b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

}  // namespace

TEST(KelmLua, EscapeThenStripRestoresInput) {
    const Buffer cases[] = {
        {0x42}, Text("hello"), {0, 0, 0, 0, 0, 0}, Text("PK\x03\x04 a zip's first bytes"), Random(100000),
    };
    for (const auto& input : cases) {
        SCOPED_TRACE(input.size());
        Buffer escaped = Apply(escape, input);
        ASSERT_FALSE(escaped.empty());
        EXPECT_NE(Buffer(escaped.end() - static_cast<long>(input.size()), escaped.end()), input);
        EXPECT_EQ(Apply(strip, escaped), input);
    }
}

TEST(KelmLua, EscapeIsDeterministic) {
    const Buffer input = Random(5000);
    EXPECT_EQ(Apply(escape, input), Apply(escape, input));
    // A prefix of the input escapes to a prefix of the output: one fixed keystream.
    const Buffer head(input.begin(), input.begin() + 100);
    Buffer whole = Apply(escape, input);
    Buffer part = Apply(escape, head);
    EXPECT_EQ(part, Buffer(whole.begin(), whole.begin() + static_cast<long>(part.size())));
}

TEST(KelmLua, StripLeavesUnescapedBytesAlone) {
    const Buffer zip = Text(std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) + "rest of an archive");
    EXPECT_TRUE(Apply(strip, zip).empty());
    EXPECT_TRUE(Apply(strip, Text("KL")).empty());
    // Only the marker: nothing to restore.
    Buffer marker = Apply(escape, {1});
    marker.resize(marker.size() - 1);
    EXPECT_TRUE(Apply(strip, marker).empty());
}

TEST(KelmLua, NullAndEmptyInputsReportNoTransform) {
    const uint8_t byte = 7;
    for (auto fn : {escape, strip}) {
        int32_t outLength = 99;
        EXPECT_EQ(fn(nullptr, 5, &outLength), nullptr);
        EXPECT_EQ(outLength, 0);
        outLength = 99;
        EXPECT_EQ(fn(&byte, 0, &outLength), nullptr);
        EXPECT_EQ(outLength, 0);
        outLength = 99;
        EXPECT_EQ(fn(&byte, -1, &outLength), nullptr);
        EXPECT_EQ(outLength, 0);
        EXPECT_EQ(fn(&byte, 1, nullptr), nullptr);
    }
}
