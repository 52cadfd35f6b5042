#pragma once
// "{0}"-style placeholder formatting used by log texts: "{n}" is replaced by the
// n-th argument, "{{" and "}}" are literal braces, a placeholder without an
// argument stays as written. Numbers use invariant formatting.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kelm::engine {

std::string ToText(std::string_view s);
inline std::string ToText(const std::string& s) { return s; }
inline std::string ToText(const char* s) { return s ? std::string(s) : std::string(); }
std::string ToText(bool b);  // "True" / "False"
std::string ToText(char c);
std::string ToText(long long v);
std::string ToText(unsigned long long v);
std::string ToText(double v);  // shortest text that reads back to the same value
inline std::string ToText(float v) { return ToText(static_cast<double>(v)); }
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) std::string ToText(T v) {
    if constexpr (std::is_signed_v<T>)
        return ToText(static_cast<long long>(v));
    else
        return ToText(static_cast<unsigned long long>(v));
}
template <typename T>
requires std::is_enum_v<T> std::string ToText(T v) { return ToText(static_cast<long long>(v)); }

std::string FormatList(std::string_view fmt, const std::vector<std::string>& args);

template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    return FormatList(fmt, std::vector<std::string>{ToText(args)...});
}

}  // namespace kelm::engine
