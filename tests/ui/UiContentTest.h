/*
 * Builds a small project, packs it and starts the script environment on it, so that a derived test
 * works with real bundles. SetUp leaves the packages unloaded; a test calls AddDemo or AddOther
 * when it needs them. Scripts and C++ meet in the global list log, which TakeLog reads and
 * empties. UI state is process-wide, so TearDown disposes windows first, then removes packages,
 * factory entries, fonts and emoji tables, and ends with the base class.
 */
#pragma once
// UI tests run against packed content: two UI packages ("Demo" with images in its resource
// bundle, "Other" with a description only), a loose texture, and the Lua class modules of
// the Demo windows, which append every hook they get to the global list `log`.
#include <gtest/gtest.h>

#include <string>

#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/ui/FontManager.h"
#include "engine/ui/UIConfig.h"
#include "engine/ui/UIPackage.h"
#include "resources/ResMgr.h"
#include "support/LuaContentTest.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "ui/EmojiMgr.h"
#include "ui/UIMgr.h"
#include "ui/UiUtils.h"

namespace kelm::test {

// The item 1f600 is named after its code point, which is how EmojiMgr finds it, while its picture
// has another file name. The $asset paths are relative to BundleResources in the project.
constexpr const char* kDemoDesc = R"({
  "name": "Demo",
  "items": [
    {"name": "Main", "type": "component", "width": 750, "height": 1334, "children": [
      {"name": "_title", "type": "GTextField", "text": "Hello"},
      {"name": "plain", "type": "GLoader", "url": "ui://Demo/star", "width": 32, "height": 32},
      {"name": "_input", "type": "GTextInput"}]},
    {"name": "Row", "type": "component", "width": 100, "height": 20},
    {"name": "star", "type": "image", "texture": {"$asset": "UI/Demo/Demo_star.png"}},
    {"name": "1f600", "type": "image", "texture": {"$asset": "UI/Demo/Demo_smile.png"}}]})";

// Uses the same item name as Demo, so a test can see an entry move from one package to the other.
// The image has no texture, so this package needs no resource bundle.
constexpr const char* kOtherDesc = R"({"name": "Other", "items": [{"name": "1f600", "type": "image"}]})";

// Records each hook as "Name" or "Name:arg,arg" (the instance shows as "self", objects as
// their name); New records the target's class.
constexpr const char* kWindowModule = R"(
local C = {}
function C.New(target)
    local inst = { target = target }
    local function show(v)
        if v == inst then return 'self' end
        if type(v) == 'userdata' then return v.name end
        return tostring(v)
    end
    local function hook(name)
        return function(...)
            local parts = {}
            for i = 1, select('#', ...) do parts[#parts + 1] = show((select(i, ...))) end
            log[#log + 1] = #parts == 0 and name or name .. ':' .. table.concat(parts, ',')
        end
    end
    for _, name in ipairs({ 'OnInit', 'OnOpen', 'OnClose', 'DoOpenAnim', 'DoCloseAnim', 'OnDispose',
                            'AddComponent' }) do
        inst[name] = hook(name)
    end
    return inst
end
return C
)";

class UiContentTest : public LuaContentTest {
protected:
    // Bundle names are the lower-case asset paths: Demo_desc.json ends up in demo_desc, and the
    // Demo images share demo_res.
    static constexpr const char* kDemoDescBundle = "ui/demo/demo_desc";
    static constexpr const char* kDemoResBundle = "ui/demo/demo_res";
    static constexpr const char* kOtherDescBundle = "ui/other/other_desc";

    void SetUp() override {
        // The folder object is local, so everything must be written before StartLua and the
        // content must be ready when SetUp returns.
        TempDir project;
        project.Write("BundleResources/UI/Demo/Demo_desc.json", std::string(kDemoDesc));
        // The images have different sizes, 4, 2 and 8 pixels, so a test can tell from the width
        // which one it got.
        project.Write("BundleResources/UI/Demo/Demo_star.png", SolidPng(4, 4, {255, 255, 0, 255}));
        project.Write("BundleResources/UI/Demo/Demo_smile.png", SolidPng(2, 2, {255, 200, 0, 255}));
        project.Write("BundleResources/UI/Other/Other_desc.json", std::string(kOtherDesc));
        project.Write("BundleResources/Textures/Icons/Coin.png", SolidPng(8, 8, {200, 150, 0, 255}));
        project.Write("BundleResources/LDt/UI/Demo/Main.txt", std::string(kWindowModule));
        // The extra first line runs when the module is loaded, so the log shows that this module
        // was used and not the Main of the folder above.
        project.Write("BundleResources/LDt/UI/Demo/Sub/Main.txt",
                      "log[#log + 1] = 'Sub module'\n" + std::string(kWindowModule));
        // The Demo description has no item called Ghost, so this window class has no component to
        // go with it.
        project.Write("BundleResources/LDt/UI/Demo/Ghost.txt", std::string(kWindowModule));
        // This module and the next are wrong on purpose: one returns a number where a class table
        // is expected, the other has a New that returns a number where an instance is expected.
        project.Write("BundleResources/LDt/UI/Demo/NotClass.txt", "return 5");
        project.Write("BundleResources/LDt/UI/Demo/NoInstance.txt",
                      "local C = {}\nfunction C.New(t) return 42 end\nreturn C");
        StartLua(project);
        // The hooks append to this global without creating it, so it must exist before a window
        // module runs.
        Run("log = {}");
    }
    void TearDown() override {
        // The loop walks a copy of the list, so a window that leaves the root while being disposed
        // does not disturb it.
        for (const auto& w : std::vector(engine::ui::GRoot::inst().windows())) w->Dispose();
        engine::ui::UIPackage::RemoveAllPackages();
        engine::ui::UIObjectFactory::Clear();
        engine::ui::FontManager::Clear();
        ui::EmojiMgr::Clear();
        // Clearing EmojiMgr leaves its table installed here, so it has to be dropped separately.
        engine::ui::UIConfig::defaultEmojies.reset();
        ui::UIMgr::Ins().tmp = engine::lua::LuaRef();
        LuaContentTest::TearDown();
    }

    void AddDemo() { ui::UiUtils::AddPackage(kDemoDescBundle, kDemoResBundle, "test"); }
    // The project has no images for Other, so the second name refers to a bundle that does not
    // exist.
    void AddOther() { ui::UiUtils::AddPackage(kOtherDescBundle, "ui/other/other_res", "test"); }

    // The hooks recorded so far, joined by " | ", and cleared.
    std::string TakeLog() {
        // The list is replaced and not emptied in place. The hooks look up the global at each
        // call, so they go on writing to the new one. An empty list gives an empty string.
        std::string out = Run("local s = table.concat(log, ' | '); log = {}; return s").at(0).AsString();
        return out;
    }
};

}  // namespace kelm::test
