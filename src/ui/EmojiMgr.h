#pragma once
// The emoji table of rich text.
namespace kelm::ui {

class EmojiMgr {
public:
    // Forgets every emoji; the restart calls it before the Lua environment goes.
    static void Clear();
};

}  // namespace kelm::ui
