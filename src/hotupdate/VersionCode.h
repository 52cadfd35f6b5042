#pragma once
// One content version "a.b.c", as read from a version file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/ByteStream.h"

namespace kelm::hotupdate {

class VersionCode {
public:
    // The text as read (untrimmed); "1.0.0" stands for "no version".
    std::string Code = "1.0.0";
    int32_t a = 1;
    int32_t b = 0;  // the start-up check compares this number alone to decide a purge
    int32_t c = 0;

    VersionCode() = default;
    VersionCode(const VersionCode&) = default;
    VersionCode& operator=(const VersionCode&) = default;
    // Code := the bytes as UTF-8 (invalid sequences become U+FFFD), split at ".";
    // each of a, b, c keeps its default when its part is missing or no number.
    explicit VersionCode(std::span<const uint8_t> bytes);
    // nullptr gives the defaults.
    explicit VersionCode(const engine::Bytes* bytes);

    // Part i as a 32-bit signed decimal (white space around it and a sign allowed),
    // else deV. Never raises.
    static int32_t TryParse(const std::vector<std::string>& codes, size_t i, int32_t deV);
    // Strict 32-bit signed decimal with optional surrounding white space and sign.
    static bool ParseInt32(std::string_view text, int32_t& value);

    std::string ToString() const { return Code; }
    // A text comparison: "1.0.0" read from a file counts as no version.
    bool IsNull() const { return Code == "1.0.0"; }
    // (a, b, c) >= other's (a, b, c), number by number from the first.
    bool Reach(const VersionCode& other) const;
    int32_t SubCode() const { return b; }

    // Bytes as UTF-8 text; invalid sequences become U+FFFD.
    static std::string DecodeUtf8(std::span<const uint8_t> bytes);
    // The text's characters as ASCII bytes; any other character becomes '?'.
    static engine::Bytes AsciiBytes(std::string_view utf8);
};

}  // namespace kelm::hotupdate
