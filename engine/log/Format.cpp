#include "engine/log/Format.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace kelm::engine {

namespace {

constexpr int kDefaultDecimals = 2;
constexpr int kMaxDecimals = 99;

// "F", "F2", "f10": the decimals asked for; nullopt for any other specifier.
std::optional<int> FixedDecimals(std::string_view spec) {
    if (spec.empty() || (spec[0] != 'F' && spec[0] != 'f')) return std::nullopt;
    if (spec.size() == 1) return kDefaultDecimals;
    int decimals = 0;
    auto [end, ec] = std::from_chars(spec.data() + 1, spec.data() + spec.size(), decimals);
    if (ec != std::errc() || end != spec.data() + spec.size() || decimals < 0 || decimals > kMaxDecimals)
        return std::nullopt;
    return decimals;
}

std::string WithZeroDecimals(std::string integer, int decimals) {
    if (decimals > 0) integer += '.' + std::string(static_cast<size_t>(decimals), '0');
    return integer;
}

// Rounds the shortest decimal form of the value, not its binary one, half away
// from zero: 1.005f reads "1.005", so F2 gives "1.01" as a reader of the value expects.
template <typename T>
std::string Fixed(T v, int decimals) {
    if (!std::isfinite(v)) return ToText(static_cast<double>(v));
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exponent = 0;
    std::from_chars(sci.data() + e + 2, sci.data() + sci.size(), exponent);
    if (sci[e + 1] == '-') exponent = -exponent;

    // digits[0..point) is the whole part.
    int point = exponent + 1;
    if (point < 1) {
        digits.insert(0, static_cast<size_t>(1 - point), '0');
        point = 1;
    }
    size_t keep = static_cast<size_t>(point + decimals);
    if (digits.size() <= keep) digits.append(keep + 1 - digits.size(), '0');
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    for (size_t i = keep; up && i-- > 0;) {
        up = digits[i] == '9';
        digits[i] = up ? '0' : static_cast<char>(digits[i] + 1);
    }
    if (up) {
        digits.insert(digits.begin(), '1');
        ++point;
    }
    size_t lead = 0;
    while (lead + 1 < static_cast<size_t>(point) && digits[lead] == '0') ++lead;
    std::string out;
    // No "-0.00": a value that rounds to zero prints without a sign.
    if (std::signbit(v) && digits.find_first_not_of('0') != std::string::npos) out += '-';
    out.append(digits, lead, static_cast<size_t>(point) - lead);
    if (decimals > 0) out.append(".").append(digits, static_cast<size_t>(point), std::string::npos);
    return out;
}

template <typename T>
std::string Shortest(T v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace

std::string ToText(std::string_view s) { return std::string(s); }
std::string ToText(bool b) { return b ? "True" : "False"; }
std::string ToText(char c) { return std::string(1, c); }
std::string ToText(long long v) { return std::to_string(v); }
std::string ToText(unsigned long long v) { return std::to_string(v); }
std::string ToText(double v) { return Shortest(v); }
std::string ToText(float v) { return Shortest(v); }

FormatArg FormatArg::Text(std::string text) {
    FormatArg a;
    a.text_ = std::move(text);
    return a;
}

FormatArg FormatArg::Signed(long long v) {
    FormatArg a;
    a.kind_ = Kind::Signed;
    a.signed_ = v;
    return a;
}

FormatArg FormatArg::Unsigned(unsigned long long v) {
    FormatArg a;
    a.kind_ = Kind::Unsigned;
    a.unsigned_ = v;
    return a;
}

FormatArg FormatArg::Real(double v, bool single) {
    FormatArg a;
    a.kind_ = Kind::Real;
    a.real_ = v;
    a.single_ = single;
    return a;
}

FormatArg FormatArg::Parts(std::string_view prefix, std::initializer_list<float> parts) {
    FormatArg a;
    a.kind_ = Kind::Parts;
    a.text_ = std::string(prefix);
    for (float p : parts)
        if (a.partCount_ < 4) a.parts_[a.partCount_++] = p;
    return a;
}

std::string FormatArg::Render(std::string_view spec) const {
    std::optional<int> decimals = FixedDecimals(spec);
    switch (kind_) {
        case Kind::Text:
            return text_;
        case Kind::Signed:
            return decimals ? WithZeroDecimals(ToText(signed_), *decimals) : ToText(signed_);
        case Kind::Unsigned:
            return decimals ? WithZeroDecimals(ToText(unsigned_), *decimals) : ToText(unsigned_);
        case Kind::Real:
            if (single_)
                return decimals ? Fixed(static_cast<float>(real_), *decimals) : ToText(static_cast<float>(real_));
            return decimals ? Fixed(real_, *decimals) : ToText(real_);
        case Kind::Parts: {
            std::string out = text_ + "(";
            for (int i = 0; i < partCount_; ++i) {
                if (i) out += ", ";
                out += Fixed(parts_[i], decimals.value_or(kDefaultDecimals));
            }
            return out + ")";
        }
    }
    return text_;
}

std::string FormatArgs(std::string_view fmt, const std::vector<FormatArg>& args, bool strict) {
    std::string out;
    out.reserve(fmt.size() + 16);
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if ((c == '{' || c == '}') && i + 1 < fmt.size() && fmt[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9' && j - i < 8) {
                index = index * 10 + static_cast<size_t>(fmt[j] - '0');
                digits = true;
                ++j;
            }
            size_t close = j;
            std::string_view spec;
            if (digits && j < fmt.size() && fmt[j] == ':') {
                close = fmt.find_first_of("{}", j + 1);
                if (close != std::string_view::npos && fmt[close] == '}') spec = fmt.substr(j + 1, close - j - 1);
            }
            const bool placeholder = digits && close < fmt.size() && fmt[close] == '}';
            if (placeholder && index < args.size()) {
                out += args[index].Render(spec);
                i = close;
                continue;
            }
            if (strict && placeholder)
                throw FormatError("placeholder {" + std::to_string(index) + "} has no argument (" +
                                  std::to_string(args.size()) + " given) in \"" + std::string(fmt) + "\"");
        }
        if (strict && (c == '{' || c == '}'))
            throw FormatError("stray '" + std::string(1, c) + "' at " + std::to_string(i) + " in \"" +
                              std::string(fmt) + "\" (write \"" + std::string(2, c) + "\" for a brace)");
        out += c;
    }
    return out;
}

std::string FormatList(std::string_view fmt, const std::vector<std::string>& args, bool strict) {
    std::vector<FormatArg> texts;
    texts.reserve(args.size());
    for (const auto& a : args) texts.push_back(FormatArg::Text(a));
    return FormatArgs(fmt, texts, strict);
}

}  // namespace kelm::engine
