// UiUtils: UI packages, fonts and item extensions.
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/FontManager.h"
#include "engine/ui/UIPackage.h"
#include "resources/ResMgr.h"
#include "ui/UiUtils.h"

namespace kelm::ui {

using engine::ui::GComponent;
using engine::ui::UIObjectFactory;
using engine::ui::UIPackage;
using resources::ResMgr;

namespace {

// The text goes to the log before the throw, so it is on record even when a caller catches the
// error and drops it.
[[noreturn]] void Fail(const std::string& text) {
    engine::Log::Error(text);
    throw std::runtime_error(text);
}

}  // namespace

void UiUtils::AddPackage(const std::string& descABName, const std::string& resABName, const std::string& refName) {
    engine::AssetBundle* desc = ResMgr::LoadBundleSync(descABName, refName, false);
    engine::AssetBundle* res = ResMgr::LoadBundleSync(resABName, refName, false);
    // Only a missing resource bundle is tolerated here: the package is then added from the
    // description bundle alone.
    if (!res)
        UIPackage::AddPackage(desc);
    else
        UIPackage::AddPackage(desc, res);
}

void UiUtils::RemovePackage(const std::string& pkgName, const std::string& descName, const std::string& resName,
                            bool isDisposeAB) {
    // A name that is not loaded skips just this block; the bundle part below still runs. Assets
    // are unloaded first, while the package is still registered and pkg is known to be good.
    if (UIPackage* pkg = UIPackage::GetByName(pkgName)) {
        pkg->UnloadAssets();
        UIPackage::RemovePackage(pkgName);
    }
    if (!isDisposeAB) return;
    ResMgr::UnloadBundle(descName, true);
    ResMgr::UnloadBundle(resName, true);
    // This comes last, since assets held by the two bundles can only count as unused once those
    // bundles are unloaded.
    engine::Resources::UnloadUnusedAssets();
}

void UiUtils::ReplaceFont(const std::string& oldname, const std::string& newname) {
    engine::ui::FontManager::UnregisterFont(oldname);
    auto font = std::make_shared<engine::ui::DynamicFont>(newname, 16);
    // The font is built from newname but carries and is registered under oldname. With oldname
    // "Title" and newname "Arial", text that asks for "Title" is drawn with Arial. The old entry
    // is taken out first to free the name.
    font->name = oldname;
    engine::ui::FontManager::RegisterFont(std::move(font), oldname);
}

void UiUtils::SetExtension(const std::string& url, const std::string& baseType, const engine::lua::LuaRef& table) {
    if (!table.IsTable()) Fail("UiUtils.SetExtension: the extension of " + url + " is not a table");
    // The lambda outlives this call, so it captures copies. The table is checked at registration,
    // but the base type and Extend are looked up each time an item is made, so their errors
    // surface then.
    UIObjectFactory::SetPackageItemExtension(url, [url, baseType, table]() -> std::shared_ptr<GComponent> {
        if (!UIObjectFactory::IsComponentType(baseType))
            Fail("UiUtils.SetExtension: " + baseType + " (for " + url + ") is not a component class of the UI package");
        // The static cast checks nothing itself; it relies on the IsComponentType test above.
        auto made = std::static_pointer_cast<GComponent>(UIObjectFactory::NewObjectByType(baseType));
        // A table of an environment since disposed cannot be asked: the bare object.
        if (!table.IsValid()) return made;
        const engine::lua::LuaRef extend = table.GetFunction("Extend");
        if (extend.IsNil()) Fail("UiUtils.SetExtension: the extension of " + url + " has no function Extend");
        engine::lua::LuaResults results = extend.Call(made);
        if (results.empty()) Fail("UiUtils.SetExtension: Extend of " + url + " returned no value");
        const engine::lua::LuaRef& peer = results.front().AsRef();
        // A first result that is not a table raises nothing: the object is returned without a new
        // peer.
        if (peer.IsTable()) made->luaPeer = peer;
        return made;
    });
}

}  // namespace kelm::ui
