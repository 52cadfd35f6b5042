#pragma once
// Creators for UI objects: per package item (keyed by its "ui://..." URL), for loaders,
// and by class name ("GComponent", "GLoader", "GTextField", "GRichTextField",
// "GTextInput", "Window").
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/GComponent.h"
#include "engine/ui/GLoader.h"

namespace kelm::engine::ui {

class UIObjectFactory {
public:
    using ComponentCreator = std::function<std::shared_ptr<GComponent>()>;
    using LoaderCreator = std::function<std::shared_ptr<GLoader>()>;

    // Replaces any creator for the URL. An empty URL or creator is logged and ignored.
    static void SetPackageItemExtension(const std::string& url, ComponentCreator creator);
    static bool HasPackageItemExtension(const std::string& url);
    // Null when no creator is set for the URL, or the creator gave none. A creator's
    // error reaches the caller.
    static std::shared_ptr<GComponent> NewObject(const std::string& url);

    // An empty creator restores the plain loader.
    static void SetLoaderExtension(LoaderCreator creator);
    // From the extension when set (a plain loader if it gives none), else a plain loader.
    static std::shared_ptr<GLoader> NewLoader();

    // A new object of the named UI class (loaders through NewLoader); null for a name the
    // factory does not know.
    static std::shared_ptr<GObject> NewObjectByType(std::string_view typeName);
    // Whether the named class is a component class (GComponent or one derived from it).
    static bool IsComponentType(std::string_view typeName);

    // Drops every item creator and the loader extension.
    static void Clear();
};

}  // namespace kelm::engine::ui
