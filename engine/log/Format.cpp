#include "engine/log/Format.h"

#include <charconv>
#include <cmath>

namespace kelm::engine {

std::string ToText(std::string_view s) { return std::string(s); }
std::string ToText(bool b) { return b ? "True" : "False"; }
std::string ToText(char c) { return std::string(1, c); }
std::string ToText(long long v) { return std::to_string(v); }
std::string ToText(unsigned long long v) { return std::to_string(v); }

std::string ToText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string FormatList(std::string_view fmt, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '{' && i + 1 < fmt.size() && fmt[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') {
            out += '}';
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
            if (digits && j < fmt.size() && fmt[j] == '}' && index < args.size()) {
                out += args[index];
                i = j;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace kelm::engine
