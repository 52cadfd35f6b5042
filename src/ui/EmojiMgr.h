#pragma once
// The emoji table of rich text and text input, filled by Lua. An emoji image is the item of
// a UI package named by the lower-case hexadecimal form of its code point (U+1F600 is the
// item "1f600"). Texts are UTF-8.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/GTextField.h"
#include "engine/ui/UIConfig.h"
#include "engine/ui/UbbParser.h"

namespace kelm::ui {

class EmojiMgr {
public:
    // Installs a new, empty table as the rich text's default emoji table.
    EmojiMgr();

    // The shared instance; made on first call.
    static std::shared_ptr<EmojiMgr> getInstance();
    // Forgets the shared instance. The installed table stays in use (the UI configuration
    // shares it) until a new instance installs its own.
    static void Clear();

    const engine::ui::EmojiTable& GetEmoji() const { return *_emoji; }
    // Registers (or replaces) the emoji for `key` when package pkgName has its item; resName
    // is not used.
    void AddEmoji(uint32_t key, const std::string& pkgName, const std::string& resName);
    // The character whose code point resName names in hexadecimal. Throws
    // std::invalid_argument for a text that is not hexadecimal or not a code point of a
    // character (a surrogate, above U+10FFFF).
    std::string GetEmojiByResName(const std::string& resName) const;
    // The first code point of emoji in lower-case hexadecimal without leading zeros. Throws
    // std::invalid_argument for an empty text or one that does not begin with a character.
    std::string EmojiTo16String(const std::string& emoji) const;
    // Replaces the input's selection with GetEmojiByResName(resName).
    void TextInputAddEmoji(engine::ui::GTextInput* input, const std::string& resName) const;

    engine::ui::UbbParser UbbParser;

private:
    static std::shared_ptr<EmojiMgr> emojiMgr;
    std::shared_ptr<engine::ui::EmojiTable> _emoji;
};

}  // namespace kelm::ui
