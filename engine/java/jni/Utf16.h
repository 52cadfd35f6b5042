#pragma once
// Text between the host's UTF-8 and Java's UTF-16. Java's "modified UTF-8" is never used:
// it differs for NUL and for characters outside the basic plane.
#include <string>
#include <string_view>

namespace kelm::engine::jni {

// Each ill-formed sequence (a stray or missing continuation byte, an overlong form, a
// surrogate code point, a value above U+10FFFF) becomes one U+FFFD per maximal subpart.
std::u16string Utf8ToUtf16(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace kelm::engine::jni
