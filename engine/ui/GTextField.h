#pragma once
// Text fields: plain text, rich text that shows emoji images, and text input with a
// selection. Text is UTF-8; positions count code points.
#include <memory>
#include <string>

#include "engine/ui/GObject.h"
#include "engine/ui/UIConfig.h"

namespace kelm::engine::ui {

class GTextField : public GObject {
public:
    const std::string& text() const { return text_; }
    virtual void set_text(const std::string& value) { text_ = value; }

protected:
    std::string text_;
};

class GRichTextField : public GTextField {
public:
    // Null: UIConfig::defaultEmojies.
    std::shared_ptr<EmojiTable> emojies;

    // The text as drawn: each code point of the emoji table becomes <img src='url'/>.
    std::string RenderedText() const;
};

class GTextInput : public GTextField {
public:
    std::shared_ptr<EmojiTable> emojies;

    // Setting the text puts the caret at its end with nothing selected.
    void set_text(const std::string& value) override;
    // Clamped into the text.
    void SetSelection(int start, int length);
    int selectionStart() const { return selStart_; }
    int selectionLength() const { return selLength_; }
    int caretPosition() const { return selStart_ + selLength_; }
    // Replaces the selection (or inserts at the caret) and puts the caret after the new text.
    void ReplaceSelection(const std::string& value);

private:
    int selStart_ = 0, selLength_ = 0;
};

// Number of code points of UTF-8 text (ill-formed bytes count one each).
int CodePointCount(const std::string& text);

}  // namespace kelm::engine::ui
