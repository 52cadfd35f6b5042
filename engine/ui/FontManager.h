#pragma once
// Fonts of the UI by name. A dynamic font stands for an operating-system font at a size;
// glyphs are the renderer's business.
#include <map>
#include <memory>
#include <string>

namespace kelm::engine::ui {

class BaseFont {
public:
    virtual ~BaseFont() = default;
    std::string name;
};

class DynamicFont : public BaseFont {
public:
    DynamicFont(std::string osFontName, int fontSize) : osFont(std::move(osFontName)), size(fontSize) {}
    std::string osFont;
    int size;
};

class FontManager {
public:
    // Registers the font under `alias` (the font's own name when empty), replacing any
    // font of that name. A null font is logged and ignored.
    static void RegisterFont(std::shared_ptr<BaseFont> font, const std::string& alias = "");
    // Nothing for a name not registered.
    static void UnregisterFont(const std::string& alias);
    // Null when none is registered under the name.
    static std::shared_ptr<BaseFont> GetFont(const std::string& name);
    static void Clear();

private:
    static std::map<std::string, std::shared_ptr<BaseFont>>& Fonts();
};

}  // namespace kelm::engine::ui
