#pragma once
// Creators for UI objects: per package item (keyed by its "ui://..." URL) and for loaders.
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/GObject.h"

namespace kelm::engine::ui {

// Stand-ins for the objects the creators make; clients derive their own.
class GComponent : public GObject {};
class GLoader : public GObject {};

class UIObjectFactory {
public:
    using ComponentCreator = std::function<std::unique_ptr<GComponent>()>;
    using LoaderCreator = std::function<std::unique_ptr<GLoader>()>;

    // Replaces any creator for the URL. An empty URL or creator is logged and ignored.
    static void SetPackageItemExtension(const std::string& url, ComponentCreator creator);
    static bool HasPackageItemExtension(const std::string& url);
    // Null when no creator is set for the URL, or the creator gave none.
    static std::unique_ptr<GComponent> NewObject(const std::string& url);

    // An empty creator restores the plain loader.
    static void SetLoaderExtension(LoaderCreator creator);
    // From the extension when set (a plain loader if it gives none), else a plain loader.
    static std::unique_ptr<GLoader> NewLoader();

    // Drops every item creator and the loader extension.
    static void Clear();
};

}  // namespace kelm::engine::ui
