/*
 * Turns bracket markup into the tags of rich text in one pass from left to right. Parse copies
 * plain text through unchanged and hands what stands between brackets to Translate, which gives
 * the output tag or nothing; [img] is handled in Parse itself because its value lies between two
 * tags. No state is kept between tags, so opening and closing ones are not matched up: a stray
 * [/b] still becomes </b>.
 */
#include "engine/ui/UbbParser.h"

#include <cctype>
#include <optional>

namespace kelm::engine::ui {
namespace {

// Goes over the input once, so the ampersands it writes are not escaped again: a'b becomes
// a&apos;b. Single quotes matter most, as the values are put between them.
std::string Escape(std::string_view v) {
    std::string out;
    for (char c : v) {
        switch (c) {
            case '\'':
                out += "&apos;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool IsColor(std::string_view v) {
    // A '#' with 6 or 8 digits after it.
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    for (size_t i = 1; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    return true;
}

bool IsSize(std::string_view v) {
    if (v.empty() || v.size() > 3) return false;
    for (char c : v)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // Only an all-zero value is refused; leading zeros pass, so "012" is written out as it stands.
    return v != "0" && v != "00" && v != "000";
}

// The tag text between '[' and ']' turned into its output; nullopt to keep it as written.
std::optional<std::string> Translate(std::string_view tag) {
    if (tag == "b" || tag == "i" || tag == "u") return "<" + std::string(tag) + ">";
    if (tag == "/b" || tag == "/i" || tag == "/u") return "<" + std::string(tag) + ">";
    // Colour and size both open a font tag, so they share its closing tag.
    if (tag == "/color" || tag == "/size") return std::string("</font>");
    if (tag == "/url") return std::string("</a>");
    // Splits at the first '=', so "url=page?id=5" keeps "page?id=5" as its value.
    const size_t eq = tag.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = tag.substr(0, eq), value = tag.substr(eq + 1);
    // Needs no escaping: IsColor lets through only '#' and hex digits.
    if (key == "color" && IsColor(value)) return "<font color='" + std::string(value) + "'>";
    if (key == "size" && IsSize(value)) return "<font size='" + std::string(value) + "'>";
    if (key == "url" && !value.empty()) return "<a href='" + Escape(value) + "'>";
    return std::nullopt;
}

}  // namespace

std::string UbbParser::Parse(std::string_view text) const {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '[') {
            out += text[i++];
            continue;
        }
        const size_t close = text.find(']', i + 1);
        if (close == std::string_view::npos) {
            // Without another ']' no later tag can be complete, so the rest is copied as it is.
            out.append(text.substr(i));
            break;
        }
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        if (tag == "img") {
            const size_t end = text.find("[/img]", close + 1);
            // With no [/img] ahead the code goes on to Translate, which does not know "img", and
            // the bracket stays as text.
            if (end != std::string_view::npos) {
                out += "<img src='" + Escape(text.substr(close + 1, end - close - 1)) + "'/>";
                // 6 is the length of "[/img]".
                i = end + 6;
                continue;
            }
        }
        if (auto t = Translate(tag)) {
            out += *t;
            i = close + 1;
        } else {
            // Gives out the bracket alone and goes on right after it, so a real tag inside is
            // still found: "[x[b]" becomes "[x<b>".
            out += '[';
            ++i;
        }
    }
    return out;
}

}  // namespace kelm::engine::ui
