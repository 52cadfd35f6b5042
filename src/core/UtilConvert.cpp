// Conversions of values that arrive from Lua, random numbers, time and text measuring.
#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <mutex>

#include "core/Util.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace kelm::core {

using engine::lua::LuaValue;

namespace {

[[noreturn]] void Fail(std::string_view member, const std::string& message) {
    engine::Log::WarningF("Util.{0}: {1}", member, message);
    throw UtilError(std::string(member) + ": " + message);
}

std::string_view Trim(std::string_view s) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal integer text: optional surrounding white space and one sign.
template <class I>
I ParseInteger(std::string_view member, const std::string& text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    I out{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || end != s.data() + s.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        Fail(member, "'" + text + "' is not an integer");
    if (ec == std::errc::result_out_of_range) Fail(member, "'" + text + "' is out of range");
    return out;
}

template <class I>
I ToInteger(std::string_view member, const LuaValue& v) {
    switch (v.type()) {
        case LuaValue::Type::Nil:
            return 0;
        case LuaValue::Type::Boolean:
            return v.AsBool() ? 1 : 0;
        case LuaValue::Type::Integer: {
            const int64_t i = v.AsInteger();
            if (!std::in_range<I>(i)) Fail(member, std::to_string(i) + " is out of range");
            return static_cast<I>(i);
        }
        case LuaValue::Type::Number: {
            const double d = v.AsNumber();
            // Ties to even, independent of the thread's rounding mode.
            const double r = d - std::remainder(d, 1.0);
            const double limit = std::ldexp(1.0, std::numeric_limits<I>::digits);
            if (!std::isfinite(d) || r < -limit || r >= limit) Fail(member, v.ToString() + " is out of range");
            return static_cast<I>(r);
        }
        case LuaValue::Type::String:
            return ParseInteger<I>(member, v.AsString());
        default:
            Fail(member, std::string("a ") + v.TypeName() + " is not convertible to a number");
    }
}

double ParseDecimal(std::string_view member, const std::string& text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || end != s.data() + s.size() || ec != std::errc()) Fail(member, "'" + text + "' is not a number");
    return out;
}

}  // namespace

int32_t Util::Int(const LuaValue& value) { return ToInteger<int32_t>("Int", value); }

int64_t Util::Long(const LuaValue& value) { return ToInteger<int64_t>("Long", value); }

float Util::Float(const LuaValue& value) {
    double d = 0;
    switch (value.type()) {
        case LuaValue::Type::Nil:
            break;
        case LuaValue::Type::Boolean:
            d = value.AsBool() ? 1 : 0;
            break;
        case LuaValue::Type::Integer:
        case LuaValue::Type::Number:
            d = value.AsNumber();
            break;
        case LuaValue::Type::String:
            d = ParseDecimal("Float", value.AsString());
            break;
        default:
            Fail("Float", std::string("a ") + value.TypeName() + " is not convertible to a number");
    }
    const float single = static_cast<float>(d);
    if (!std::isfinite(single)) Fail("Float", value.ToString() + " is out of range");
    const double scaled = static_cast<double>(single) * 100.0;
    return static_cast<float>((scaled - std::remainder(scaled, 1.0)) / 100.0);
}

int Util::Random(int min, int max) {
    if (min > max) Fail("Random", "min " + std::to_string(min) + " is greater than max " + std::to_string(max));
    // One generator for the process: generators made per call share their seed and repeat.
    return engine::Random::Shared().Range(min, max);
}

float Util::Random(float min, float max) { return engine::Random::Shared().Range(min, max); }

std::string Util::Uid(std::string_view uid) {
    const size_t at = uid.rfind('_');
    return std::string(at == std::string_view::npos ? uid : uid.substr(at + 1));
}

int64_t Util::GetTime() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// Decodes one UTF-8 sequence; an invalid one is consumed as one byte and gives U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 0x2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

// Bytes of one code point in GBK; a missing converter falls back to the CJK ranges.
int GbkBytes(char32_t cp) {
    if (cp < 0x80) return 1;
    static std::mutex lock;
    static iconv_t cd = iconv_open("GBK", "UTF-32LE");
    std::lock_guard guard(lock);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        const bool wide = (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                          (cp >= 0xFE30 && cp <= 0xFFEF) || (cp >= 0x0391 && cp <= 0x0451) ||
                          (cp >= 0x2000 && cp <= 0x26FF);
        return wide ? 2 : 1;
    }
    char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                  static_cast<char>((cp >> 16) & 0xFF), static_cast<char>((cp >> 24) & 0xFF)};
    char out[8];
    char* inp = in;
    char* outp = out;
    size_t inLeft = sizeof in, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // Not in GBK: the encoder writes the 1-byte "?".
    if (r == static_cast<size_t>(-1)) return 1;
    return static_cast<int>(sizeof out - outLeft);
}

}  // namespace

int Util::GetGBLength(std::string_view text) {
    int total = 0;
    for (size_t i = 0; i < text.size();) total += GbkBytes(NextCodePoint(text, i));
    return total;
}

}  // namespace kelm::core
