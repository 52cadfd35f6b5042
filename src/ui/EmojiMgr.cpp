#include "ui/EmojiMgr.h"

namespace kelm::ui {

void EmojiMgr::Clear() {}

}  // namespace kelm::ui
