/*
 * Takes UI packages through their life: adding them from bundles, creating their objects,
 * extending those from Lua, and removing them along with their textures. UiUtils does the loading
 * and unloading, UIPackage answers lookups by package and item name, and ResMgr keeps the set of
 * loaded bundles that removal has to shrink. The fixture tests use the packed Demo and Other
 * packages. The last test needs no running content: it calls the packer directly and reads the
 * error in its result.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/AssetBundle.h"
#include "engine/ui/FontManager.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/UIPackage.h"
#include "kelm-pack/Packer.h"
#include "lua/LuaModule.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "ui/UiContentTest.h"
#include "ui/UiUtils.h"

using namespace kelm;
using engine::ui::DynamicFont;
using engine::ui::FontManager;
using engine::ui::GComponent;
using engine::ui::GLoader;
using engine::ui::UIObjectFactory;
using engine::ui::UIPackage;
using resources::ResMgr;
using ui::UiUtils;

namespace {

class UiPackageTest : public test::UiContentTest {};

TEST_F(UiPackageTest, APackageFromItsBundlesBuildsItsItems) {
    AddDemo();
    EXPECT_EQ(UIPackage::GetItemURL("Demo", "star"), "ui://Demo/star");
    // An unknown item and an unknown package both give an empty address and raise nothing.
    EXPECT_EQ(UIPackage::GetItemURL("Demo", "moon"), "");
    EXPECT_EQ(UIPackage::GetItemURL("Nope", "star"), "");

    auto main = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("Demo", "Main"));
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->width, 750);
    ASSERT_EQ(main->numChildren(), 3);
    EXPECT_EQ(dynamic_cast<engine::ui::GTextField*>(main->GetChild("_title"))->text(), "Hello");
    EXPECT_NE(dynamic_cast<engine::ui::GTextInput*>(main->GetChild("_input")), nullptr);
    auto* icon = dynamic_cast<GLoader*>(main->GetChild("plain"));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->texture(), nullptr);
    // A width of 4 identifies Demo_star.png, so the loader resolved its ui address to the image in
    // the resource bundle.
    EXPECT_EQ(icon->texture()->width(), 4);
    EXPECT_EQ(icon->parent(), main.get());
}

TEST_F(UiPackageTest, WithoutItsResourceBundleAPackageHasItemsButNoImages) {
    AddOther();
    EXPECT_EQ(UIPackage::GetItemURL("Other", "1f600"), "ui://Other/1f600");
    // The item is known from the description alone; only its image is missing, and that reads as
    // null without an error.
    EXPECT_EQ(UIPackage::GetItemTexture("ui://Other/1f600"), nullptr);
}

TEST_F(UiPackageTest, AddPackageWithoutADescriptionBundleRaises) {
    test::LogCapture cap;
    // The call goes through Lua to show that the C++ exception arrives there as an ordinary error,
    // with its text as the second result of pcall.
    auto r = Run("return pcall(UiUtils.AddPackage, 'ui/ghost/ghost_desc', 'ui/ghost/ghost_res', 'test')");
    EXPECT_FALSE(r.at(0).AsBool());
    EXPECT_NE(r.at(1).AsString().find("no description bundle"), std::string::npos) << r.at(1).AsString();
    // A bundle that holds no description raises as well.
    EXPECT_THROW(UiUtils::AddPackage(kDemoResBundle, "", "test"), std::runtime_error);
    // A failed call must not leave a partly registered package behind.
    EXPECT_EQ(UIPackage::GetByName("Demo"), nullptr);
}

TEST_F(UiPackageTest, RemovePackage) {
    // Not loaded, bundles kept: nothing happens.
    UiUtils::RemovePackage("Demo", kDemoDescBundle, kDemoResBundle, false);

    AddDemo();
    auto main = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("Demo", "Main"));
    // main owns the tree, so the loader object stays valid after the package is removed; only its
    // texture goes.
    auto* icon = dynamic_cast<GLoader*>(main->GetChild("plain"));
    ASSERT_NE(icon->texture(), nullptr);
    // The last argument asks for both bundles to be unloaded along with the package, which the two
    // checks on LoadedBundles confirm.
    UiUtils::RemovePackage("Demo", kDemoDescBundle, kDemoResBundle, true);
    EXPECT_EQ(UIPackage::GetByName("Demo"), nullptr);
    EXPECT_FALSE(ResMgr::LoadedBundles.contains(kDemoDescBundle));
    EXPECT_FALSE(ResMgr::LoadedBundles.contains(kDemoResBundle));
    // The loader's texture went with its bundle: it reads empty, not dangling.
    EXPECT_EQ(icon->texture(), nullptr);

    // Removed with the bundles left to the package, the package can come back.
    AddDemo();
    // With this flag on, the package takes care of its bundles itself, so the call below passes
    // false. The flag is process-wide and is switched back right after the call, before the
    // package is added again.
    UIPackage::unloadBundleByPackage = true;
    UiUtils::RemovePackage("Demo", kDemoDescBundle, kDemoResBundle, false);
    UIPackage::unloadBundleByPackage = false;
    AddDemo();
    EXPECT_NE(UIPackage::GetItemTexture("ui://Demo/star"), nullptr);
}

TEST_F(UiPackageTest, SetExtensionMakesItemsWithTheirLuaPeer) {
    AddDemo();
    // The extension belongs to the item's address: each object made from Row is passed to Extend,
    // and the table it returns becomes the object's luaPeer. One object is created here, so the
    // log has exactly one entry.
    Run(R"(
        Ext = {}
        function Ext.Extend(obj) log[#log + 1] = 'extend'; return { kind = 'row' } end
        UiUtils.SetExtension('ui://Demo/Row', 'GComponent', Ext)
        row = UIPackage.CreateObject('Demo', 'Row')
    )");
    EXPECT_EQ(TakeLog(), "extend");
    EXPECT_EQ(Run("return row.luaPeer.kind, row.name").at(0).AsString(), "row");

    struct Case {
        const char* setup;
        const char* error;
    };
    // Setting a bad extension succeeds; the error comes when an object is created. Returning
    // nothing is an error, unlike returning a value of another type, which is tested further down.
    const Case cases[] = {
        {"UiUtils.SetExtension('ui://Demo/Row', 'GTextField', Ext)", "not a component class"},
        {"UiUtils.SetExtension('ui://Demo/Row', 'GComponent', {})", "no function Extend"},
        {"UiUtils.SetExtension('ui://Demo/Row', 'GComponent', { Extend = function() end })", "returned no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // Each setup replaces the extension of the same address, so the cases need no clearing in
        // between.
        Run(c.setup);
        auto r = Run("return pcall(UIPackage.CreateObject, 'Demo', 'Row')");
        EXPECT_FALSE(r.at(0).AsBool());
        EXPECT_NE(r.at(1).AsString().find(c.error), std::string::npos) << r.at(1).AsString();
    }

    // A first result that is no table leaves the object without a peer.
    Run("UiUtils.SetExtension('ui://Demo/Row', 'GComponent', { Extend = function() return 1 end })");
    EXPECT_TRUE(Run("return UIPackage.CreateObject('Demo', 'Row').luaPeer == nil").at(0).AsBool());

    // The table's environment has gone: the bare object.
    Run("UiUtils.SetExtension('ui://Demo/Row', 'GComponent', Ext)");
    lua::LuaModule::Instance().DisposeEnv();
    // The object is created from C++ because the script environment has just been disposed. The
    // extension is still registered but its table can no longer be called, so creation must
    // succeed without a peer.
    auto bare = UIPackage::CreateObject("Demo", "Row");
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->luaPeer.IsNil());
}

TEST_F(UiPackageTest, ReplaceFontRegistersTheSystemFontUnderTheOldName) {
    // The old font has size 20, so the size 16 checked below shows that the replacement does not
    // inherit it.
    FontManager::RegisterFont(std::make_shared<DynamicFont>("Old", 20), "Main");
    Run("UiUtils.ReplaceFont('Main', 'Noto Sans CJK')");
    auto font = std::dynamic_pointer_cast<DynamicFont>(FontManager::GetFont("Main"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->osFont, "Noto Sans CJK");
    EXPECT_EQ(font->size, 16);
}

// Packs a project holding nothing but the description, so a failure can only come from reading it.
// Each case breaks one rule; in the last one the image named by $asset is never written.
TEST(UiPackagePackTest, APackageDescriptionThatDoesNotReadStopsThePack) {
    struct Case {
        const char* what;
        const char* desc;
        const char* error;
    };
    const Case cases[] = {
        {"two items of one name",
         R"({"name": "P", "items": [{"name": "a", "type": "image"}, {"name": "a", "type": "image"}]})",
         "two items are named a"},
        {"no name", R"({"items": []})", "no package name"},
        {"unknown item type", R"({"name": "P", "items": [{"name": "a", "type": "movie"}]})", "unknown type"},
        {"missing image",
         R"({"name": "P", "items": [{"name": "a", "type": "image", "texture": {"$asset": "UI/P/P_x.png"}}]})",
         "missing asset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh folders for each case keep the output of one pack away from the next.
        test::TempDir project, out;
        project.Write("BundleResources/UI/P/P_desc.json", std::string(c.desc));
        auto r = tools::Packer::Build(project.path(), out.path(), {});
        // The packer reports a bad description in its result and does not throw, so the flag and
        // the message are checked.
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

}  // namespace
