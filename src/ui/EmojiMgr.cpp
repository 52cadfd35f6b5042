/*
 * Maps code points to emoji images and converts between characters and the hexadecimal names of
 * those images. The constructor shares its table with the UI configuration, so emojis added later
 * reach rich text without a new installation. One hex formatter serves both registration and
 * EmojiTo16String, which keeps the item names and the names given to callers in the same form. Bad
 * input is logged and thrown through a single helper.
 */
#include "ui/EmojiMgr.h"

#include <stdexcept>

#include "engine/io/Utf8.h"
#include "engine/log/Log.h"
#include "engine/ui/UIPackage.h"

namespace kelm::ui {

namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// Must stay [[noreturn]]: the digit loop below leaves d unset on the branch that calls it.
[[noreturn]] void Fail(const std::string& text) {
    engine::Log::Warning(text);
    throw std::invalid_argument(text);
}

// Digits are put in front, lowest first: 0x1F600 grows from "0" to "00", "600", "f600" and
// "1f600". The do-while makes 0 come out as "0" and not as an empty text.
std::string Hex(uint32_t v) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[v & 0xF]);
        v >>= 4;
    } while (v);
    return out;
}

bool IsSurrogate(uint32_t v) { return v >= 0xD800 && v <= 0xDFFF; }

}  // namespace

std::shared_ptr<EmojiMgr> EmojiMgr::emojiMgr;

EmojiMgr::EmojiMgr() : _emoji(std::make_shared<engine::ui::EmojiTable>()) {
    engine::ui::UIConfig::defaultEmojies = _emoji;
}

std::shared_ptr<EmojiMgr> EmojiMgr::getInstance() {
    if (!emojiMgr) emojiMgr = std::make_shared<EmojiMgr>();
    return emojiMgr;
}

void EmojiMgr::Clear() { emojiMgr.reset(); }

void EmojiMgr::AddEmoji(uint32_t key, const std::string& pkgName, const std::string& /*resName*/) {
    const std::string url = engine::ui::UIPackage::GetItemURL(pkgName, Hex(key));
    // Without such an item the table stays untouched, so an earlier entry for the key survives.
    if (url.empty()) return;
    (*_emoji)[key] = engine::ui::Emoji{url};
}

std::string EmojiMgr::GetEmojiByResName(const std::string& resName) const {
    // Digits only: no sign, no prefix, and no value past the last code point, however many
    // leading zeros come first.
    uint32_t value = 0;
    if (resName.empty()) Fail("EmojiMgr.GetEmojiByResName: empty name");
    for (char c : resName) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            Fail("EmojiMgr.GetEmojiByResName: '" + resName + "' is not hexadecimal");
        value = value * 16 + static_cast<uint32_t>(d);
        // Tested after each digit, which also prevents overflow: the largest value carried on is
        // 0x10FFFF, and 0x10FFFF * 16 + 15 = 0x10FFFFF still fits 32 bits.
        if (value > kMaxCodePoint) Fail("EmojiMgr.GetEmojiByResName: '" + resName + "' is past U+10FFFF");
    }
    // D800 to DFFF lie within the range but have no valid UTF-8 form.
    if (IsSurrogate(value)) Fail("EmojiMgr.GetEmojiByResName: '" + resName + "' is a surrogate, not a character");
    std::string out;
    engine::AppendUtf8(out, static_cast<char32_t>(value));
    return out;
}

std::string EmojiMgr::EmojiTo16String(const std::string& emoji) const {
    if (emoji.empty()) Fail("EmojiMgr.EmojiTo16String: empty text");
    const auto* p = reinterpret_cast<const uint8_t*>(emoji.data());
    size_t bad = 0;
    const size_t len = engine::Utf8SequenceLength(p, emoji.size(), bad);
    if (!len) Fail("EmojiMgr.EmojiTo16String: the text does not begin with a character");
    return Hex(static_cast<uint32_t>(engine::DecodeUtf8Sequence(p, len)));
}

void EmojiMgr::TextInputAddEmoji(engine::ui::GTextInput* input, const std::string& resName) const {
    // Converted before the input is checked, so a bad name is the error reported when both are
    // wrong.
    const std::string text = GetEmojiByResName(resName);
    if (engine::IsNull(input)) Fail("EmojiMgr.TextInputAddEmoji: no text input");
    input->ReplaceSelection(text);
}

}  // namespace kelm::ui
