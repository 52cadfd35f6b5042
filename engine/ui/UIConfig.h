#pragma once
// Settings every UI object reads: the default emoji table of rich text and text input.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kelm::engine::ui {

// The image shown for one emoji: the URL of a package item.
struct Emoji {
    std::string url;
};
// Code point -> emoji.
using EmojiTable = std::map<uint32_t, Emoji>;

class UIConfig {
public:
    // Shared with whoever installed it; null: rich text shows emoji as text.
    static std::shared_ptr<EmojiTable> defaultEmojies;
};

}  // namespace kelm::engine::ui
