#pragma once
// UTF-8 pieces every text decoder shares: writing a code point, and reading the
// well-formed sequence at a position (ill-formed input becomes U+FFFD, one per maximal
// ill-formed subpart).
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelm::engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends cp (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// Length of the well-formed UTF-8 sequence at p (n > 0 bytes left), or 0 with `bad` set to
// the length of the maximal ill-formed subpart there.
size_t Utf8SequenceLength(const uint8_t* p, size_t n, size_t& bad);
// The code point of the well-formed sequence of `length` bytes at p.
char32_t DecodeUtf8Sequence(const uint8_t* p, size_t length);

}  // namespace kelm::engine
