/*
 * Keeps one table of fonts for the whole program, which registering, lookup and clearing all reach
 * through Fonts().
 */
#include "engine/ui/FontManager.h"

#include "engine/log/Log.h"

namespace kelm::engine::ui {

std::map<std::string, std::shared_ptr<BaseFont>>& FontManager::Fonts() {
    static std::map<std::string, std::shared_ptr<BaseFont>> fonts;
    return fonts;
}

void FontManager::RegisterFont(std::shared_ptr<BaseFont> font, const std::string& alias) {
    if (!font) {
        Log::WarningF("FontManager.RegisterFont: no font for '{0}'; ignored", alias);
        return;
    }
    // The key is copied out before the next line moves the font away. A nameless font with no
    // alias lands under the empty key.
    const std::string key = alias.empty() ? font->name : alias;
    Fonts()[key] = std::move(font);
}

void FontManager::UnregisterFont(const std::string& alias) { Fonts().erase(alias); }

std::shared_ptr<BaseFont> FontManager::GetFont(const std::string& name) {
    auto it = Fonts().find(name);
    return it == Fonts().end() ? nullptr : it->second;
}

void FontManager::Clear() { Fonts().clear(); }

}  // namespace kelm::engine::ui
