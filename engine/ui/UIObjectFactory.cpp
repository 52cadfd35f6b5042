#include "engine/ui/UIObjectFactory.h"

#include <unordered_map>

#include "engine/log/Log.h"

namespace kelm::engine::ui {
namespace {

struct Registry {
    std::unordered_map<std::string, UIObjectFactory::ComponentCreator> items;
    UIObjectFactory::LoaderCreator loader;
};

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

std::unique_ptr<GComponent> UIObjectFactory::NewObject(const std::string& url) {
    auto it = registry().items.find(url);
    if (it == registry().items.end()) return nullptr;
    return it->second();
}

void UIObjectFactory::SetLoaderExtension(LoaderCreator creator) { registry().loader = std::move(creator); }

std::unique_ptr<GLoader> UIObjectFactory::NewLoader() {
    if (registry().loader) {
        if (auto made = registry().loader()) return made;
        Log::Warning("UIObjectFactory: loader extension gave no loader; using a plain one");
    }
    return std::make_unique<GLoader>();
}

void UIObjectFactory::Clear() {
    registry().items.clear();
    registry().loader = nullptr;
}

}  // namespace kelm::engine::ui
