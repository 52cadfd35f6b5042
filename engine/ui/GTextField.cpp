/*
 * Translates between code point positions, which callers use, and byte offsets, which the string
 * needs. Starts builds that map, and counting, clamping and replacing rest on it. GTextInput keeps
 * its selection in code points and converts only when it edits. RenderedText walks the bytes in
 * the same way, swapping emoji as it goes.
 */
#include "engine/ui/GTextField.h"

#include <algorithm>
#include <vector>

#include "engine/io/Utf8.h"

namespace kelm::engine::ui {
namespace {

// Byte offset where each code point starts, plus the end.
std::vector<size_t> Starts(const std::string& text) {
    // For "aé", which takes 3 bytes, the result is 0, 1, 3. Empty text gives just 0, so the count
    // is one less than the size.
    std::vector<size_t> out;
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        out.push_back(i);
        size_t bad = 0;
        const size_t len = Utf8SequenceLength(p + i, text.size() - i, bad);
        // Ill-formed input still advances by at least one byte, or the loop would never end.
        i += len ? len : std::max<size_t>(bad, 1);
    }
    out.push_back(text.size());
    return out;
}

}  // namespace

int CodePointCount(const std::string& text) { return static_cast<int>(Starts(text).size()) - 1; }

std::string GRichTextField::RenderedText() const {
    // The field's own table wins even when it is empty, which turns emoji images off for this
    // field.
    const std::shared_ptr<EmojiTable> table = emojies ? emojies : UIConfig::defaultEmojies;
    if (!table || table->empty()) return text_;
    std::string out;
    const auto* p = reinterpret_cast<const uint8_t*>(text_.data());
    size_t i = 0;
    while (i < text_.size()) {
        size_t bad = 0;
        const size_t len = Utf8SequenceLength(p + i, text_.size() - i, bad);
        if (!len) {
            const size_t n = std::max<size_t>(bad, 1);
            out.append(text_, i, n);
            i += n;
            continue;
        }
        const char32_t cp = DecodeUtf8Sequence(p + i, len);
        if (auto it = table->find(static_cast<uint32_t>(cp)); it != table->end())
            out += "<img src='" + it->second.url + "'/>";
        else
            out.append(text_, i, len);
        i += len;
    }
    return out;
}

void GTextInput::set_text(const std::string& value) {
    text_ = value;
    selStart_ = CodePointCount(text_);
    selLength_ = 0;
}

void GTextInput::SetSelection(int start, int length) {
    const int count = CodePointCount(text_);
    selStart_ = std::clamp(start, 0, count);
    // Limited to what follows the start: in a text of 5 code points, start 4 and length 9 select
    // 1.
    selLength_ = std::clamp(length, 0, count - selStart_);
}

void GTextInput::ReplaceSelection(const std::string& value) {
    const auto starts = Starts(text_);
    // In "héllo", start 1 and length 1 give bytes 1 to 3; putting in "e" makes "hello" with the
    // caret at 2. A selection reaching the end of the text finds its offset in the extra last
    // entry.
    const size_t from = starts[static_cast<size_t>(selStart_)];
    const size_t to = starts[static_cast<size_t>(selStart_ + selLength_)];
    text_.replace(from, to - from, value);
    selStart_ += CodePointCount(value);
    selLength_ = 0;
}

}  // namespace kelm::engine::ui
