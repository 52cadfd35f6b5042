/*
 * Keeps one process-wide registry of creators and makes UI objects from it, by package item URL or
 * by class name. UIPackage asks it for an item's own creator first and falls back to a plain
 * component when there is none. Loaders, whichever way they are asked for here, come from
 * NewLoader, so a loader extension reaches them all.
 */
#include "engine/ui/UIObjectFactory.h"

#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/Window.h"

namespace kelm::engine::ui {
namespace {

struct Registry {
    std::unordered_map<std::string, UIObjectFactory::ComponentCreator> items;
    UIObjectFactory::LoaderCreator loader;
};

// Built at the first call, so creators can be registered even from another file's static
// initializers.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void UIObjectFactory::SetPackageItemExtension(const std::string& url, ComponentCreator creator) {
    if (url.empty()) {
        Log::Error("UIObjectFactory: item extension with an empty URL ignored");
        return;
    }
    if (!creator) {
        Log::ErrorF("UIObjectFactory: empty creator for '{0}' ignored", url);
        return;
    }
    registry().items[url] = std::move(creator);
}

bool UIObjectFactory::HasPackageItemExtension(const std::string& url) { return registry().items.contains(url); }

std::shared_ptr<GComponent> UIObjectFactory::NewObject(const std::string& url) {
    auto it = registry().items.find(url);
    if (it == registry().items.end()) return nullptr;
    return it->second();
}

void UIObjectFactory::SetLoaderExtension(LoaderCreator creator) { registry().loader = std::move(creator); }

std::shared_ptr<GLoader> UIObjectFactory::NewLoader() {
    if (registry().loader) {
        // An extension that makes nothing falls through to the plain loader, so callers can use
        // the result without a null check.
        if (auto made = registry().loader()) return made;
        Log::Warning("UIObjectFactory: loader extension gave no loader; using a plain one");
    }
    return std::make_shared<GLoader>();
}

std::shared_ptr<GObject> UIObjectFactory::NewObjectByType(std::string_view typeName) {
    // Names match exactly, case included.
    if (typeName == "GComponent") return std::make_shared<GComponent>();
    if (typeName == "GLoader") return NewLoader();
    if (typeName == "GTextField") return std::make_shared<GTextField>();
    if (typeName == "GRichTextField") return std::make_shared<GRichTextField>();
    if (typeName == "GTextInput") return std::make_shared<GTextInput>();
    if (typeName == "Window") return std::make_shared<Window>();
    return nullptr;
}

// Keep this in step with NewObjectByType: a component class added there counts as no component
// here until its name is listed too.
bool UIObjectFactory::IsComponentType(std::string_view typeName) {
    return typeName == "GComponent" || typeName == "Window";
}

void UIObjectFactory::Clear() {
    registry().items.clear();
    registry().loader = nullptr;
}

}  // namespace kelm::engine::ui
