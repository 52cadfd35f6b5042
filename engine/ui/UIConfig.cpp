/*
 * Gives the shared default emoji table its storage; it starts out null.
 */
#include "engine/ui/UIConfig.h"

namespace kelm::engine::ui {

std::shared_ptr<EmojiTable> UIConfig::defaultEmojies;

}  // namespace kelm::engine::ui
