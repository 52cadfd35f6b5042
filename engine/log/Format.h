#pragma once
// "{0}"-style placeholder formatting used by log texts: "{n}" is replaced by the
// n-th argument, "{n:F<d>}" writes a number with d fixed decimals ("F" alone: 2),
// "{{" and "}}" are literal braces, a placeholder without an argument stays as
// written, and a specifier the formatter does not know prints the value plainly.
// Numbers use invariant formatting. The strict form raises FormatError instead of
// keeping a placeholder without an argument or a stray brace as written.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kelm::engine {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string ToText(std::string_view s);
inline std::string ToText(const std::string& s) { return s; }
inline std::string ToText(const char* s) { return s ? std::string(s) : std::string(); }
std::string ToText(bool b);  // "True" / "False"
std::string ToText(char c);
std::string ToText(long long v);
std::string ToText(unsigned long long v);
std::string ToText(double v);  // shortest text that reads back to the same value
std::string ToText(float v);   // the same, at float precision: 0.1f is "0.1"
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) std::string ToText(T v) {
    if constexpr (std::is_signed_v<T>)
        return ToText(static_cast<long long>(v));
    else
        return ToText(static_cast<unsigned long long>(v));
}
template <typename T>
requires std::is_enum_v<T> std::string ToText(T v) { return ToText(static_cast<long long>(v)); }

// One formatter argument, kept as its value so a specifier can shape it.
class FormatArg {
public:
    static FormatArg Text(std::string text);
    static FormatArg Signed(long long v);
    static FormatArg Unsigned(unsigned long long v);
    static FormatArg Real(double v, bool single);
    // A vector-like value: prefix + "(a, b, ...)", each part with two decimals by
    // default. At most four parts are kept.
    static FormatArg Parts(std::string_view prefix, std::initializer_list<float> parts);

    // The text for the specifier after ':' ("" when there is none).
    std::string Render(std::string_view spec) const;

private:
    enum class Kind { Text, Signed, Unsigned, Real, Parts };

    Kind kind_ = Kind::Text;
    std::string text_;  // Text: the value; Parts: the prefix
    long long signed_ = 0;
    unsigned long long unsigned_ = 0;
    double real_ = 0;
    bool single_ = false;
    float parts_[4] = {};
    int partCount_ = 0;
};

// Specialise for a type of a higher layer to give it a text form:
//   template <> struct FormatArgOf<Vector3> { static FormatArg Make(const Vector3& v); };
template <typename T>
struct FormatArgOf {};

template <typename T>
FormatArg MakeFormatArg(const T& v) {
    if constexpr (requires { FormatArgOf<T>::Make(v); })
        return FormatArgOf<T>::Make(v);
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
        return FormatArg::Real(v, std::is_same_v<T, float>);
    else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) {
        if constexpr (std::is_signed_v<T>)
            return FormatArg::Signed(v);
        else
            return FormatArg::Unsigned(v);
    } else if constexpr (std::is_enum_v<T>)
        return FormatArg::Signed(static_cast<long long>(v));
    else
        return FormatArg::Text(ToText(v));
}

std::string FormatArgs(std::string_view fmt, const std::vector<FormatArg>& args, bool strict = false);
// Every argument already text: specifiers leave them as they are.
std::string FormatList(std::string_view fmt, const std::vector<std::string>& args, bool strict = false);

template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    return FormatArgs(fmt, std::vector<FormatArg>{MakeFormatArg(args)...});
}

// As Format, but a placeholder whose index has no argument, or a brace that is neither
// part of a placeholder nor doubled, raises FormatError.
template <typename... Args>
std::string FormatStrict(std::string_view fmt, const Args&... args) {
    return FormatArgs(fmt, std::vector<FormatArg>{MakeFormatArg(args)...}, true);
}

}  // namespace kelm::engine
