#pragma once
// UI packages: a description (items by name, each with the URL "ui://<package>/<item>")
// read from a content bundle, and the images of its items from a resource bundle.
//
// The description is the text asset "<package>_desc" of the description bundle, JSON:
//   {"name": "Main",
//    "items": [{"name": "Panel", "type": "component", "width": 750, "height": 1334,
//               "children": [{"name": "_title", "type": "GTextField", "text": "Hi"},
//                            {"name": "icon", "type": "GLoader", "url": "ui://Main/star"},
//                            {"name": "row", "src": "Row"}]},
//              {"name": "star", "type": "image",
//               "texture": {"$asset": ["ui/main/main_res", "texture", "main_star"]}}]}
// kelm-pack writes it from the project's "<package>_desc.json" (docs/content-format.md).
//
// This header also gathers the other pieces of the UI package; each lives in its own file.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/NTexture.h"
#include "engine/content/AssetBundle.h"
#include "engine/object/Ref.h"
#include "engine/ui/DragDropManager.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/GLoader.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/GTween.h"
#include "engine/ui/Stage.h"
#include "engine/ui/UIContentScaler.h"
#include "engine/ui/UIObjectFactory.h"
#include "engine/ui/Window.h"

namespace kelm::engine::ui {

constexpr std::string_view kDescMarker = "_desc";

struct PackageChild {
    std::string name;
    std::string type;  // a UI class name (UIObjectFactory::NewObjectByType), or empty with src
    std::string src;   // a component item of the same package to build in its place
    float x = 0, y = 0, width = 0, height = 0;
    bool visible = true;
    float alpha = 1;
    std::string text;  // text fields
    std::string url;   // loaders
};

struct PackageItem {
    std::string name;
    std::string type;  // "component" or "image"
    float width = 0, height = 0;
    std::vector<PackageChild> children;      // components
    std::string textureBundle, textureName;  // images: where the texture lives
};

struct PackageDescription {
    std::string name;
    std::vector<PackageItem> items;
};

class UIPackage {
public:
    // Whether a package unloads the asset bundles it came from when it is removed.
    static bool unloadBundleByPackage;
    // Whether text outlines use the enhanced (multi-pass) effect.
    static bool enhancedTextOutlineEffect;

    // Reads a description; nullopt with *error for anything that does not read (bad JSON,
    // an item without a name, two items of one name, an unknown item type).
    static std::optional<PackageDescription> ParseDescription(std::string_view json, std::string* error);

    // Adds the package described in `desc` (its "<package>_desc" text asset), with images
    // from `res` when given. Throws std::runtime_error (and logs) without a description
    // bundle or when its description is missing or does not read. A package of that name
    // already added is returned as it is.
    static UIPackage* AddPackage(AssetBundle* desc, AssetBundle* res = nullptr);
    // Unloads the package's assets and forgets it; unloads its bundles too when
    // unloadBundleByPackage is set. Nothing for a name not added.
    static void RemovePackage(const std::string& name);
    static void RemoveAllPackages();
    static UIPackage* GetByName(const std::string& name);

    // "ui://<package>/<item>", or empty when there is no such package or item.
    static std::string GetItemURL(const std::string& pkgName, const std::string& resName);
    static const PackageItem* GetItemByURL(const std::string& url);
    // The object for an item (through the item's extension when one is set); null with a
    // warning for an unknown package or item.
    static std::shared_ptr<GObject> CreateObject(const std::string& pkgName, const std::string& resName);
    static std::shared_ptr<GObject> CreateObjectFromURL(const std::string& url);
    // The texture of an image item; null when the item has none (no resource bundle, or
    // the bundle lacks it). Kept until the package unloads its assets.
    static std::shared_ptr<NTexture> GetItemTexture(const std::string& url);

    const std::string& name() const { return desc_.name; }
    const PackageItem* GetItem(const std::string& resName) const;
    // Releases the textures handed out; they load again on the next use.
    void UnloadAssets();

private:
    std::shared_ptr<GObject> Build(const PackageItem& item, int depth);
    std::shared_ptr<NTexture> TextureOf(const PackageItem& item);

    PackageDescription desc_;
    Ref<AssetBundle> descBundle_, resBundle_;
    std::map<std::string, std::shared_ptr<NTexture>> textures_;
};

}  // namespace kelm::engine::ui
