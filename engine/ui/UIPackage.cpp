/*
 * Loads UI packages from asset bundles and builds live objects from their descriptions. AddPackage
 * finds the description text, has ParseDescription check it and puts the package in a process-wide
 * list that the static lookups search by name. CreateObject and CreateObjectFromURL end in Build,
 * which recurses through component children and turns images into loaders carrying the item's URL.
 * GetItemTexture resolves such a URL to a texture, loading it on first use and caching it in the
 * package. A package has to be added before its URLs resolve.
 */
#include "engine/ui/UIPackage.h"

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

#include "engine/assets/Texture2D.h"
#include "engine/log/Log.h"
#include "engine/ui/GTextField.h"

namespace kelm::engine::ui {

bool UIPackage::unloadBundleByPackage = false;
bool UIPackage::enhancedTextOutlineEffect = false;

namespace {

constexpr std::string_view kUrlPrefix = "ui://";
// Components built inside components: deeper than this is a cycle in the description.
constexpr int kMaxDepth = 32;

// Packages are held by pointer, so a UIPackage* handed out stays valid when the list grows; it
// ends when that package is removed.
std::vector<std::unique_ptr<UIPackage>>& Packages() {
    static std::vector<std::unique_ptr<UIPackage>> packages;
    return packages;
}

[[noreturn]] void Fail(const std::string& text) {
    Log::Error(text);
    throw std::runtime_error(text);
}

// "ui://pkg/item" -> (pkg, item); nullopt for anything else.
std::optional<std::pair<std::string, std::string>> SplitUrl(std::string_view url) {
    if (!url.starts_with(kUrlPrefix)) return std::nullopt;
    url.remove_prefix(kUrlPrefix.size());
    const size_t slash = url.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == url.size()) return std::nullopt;
    return std::make_pair(std::string(url.substr(0, slash)), std::string(url.substr(slash + 1)));
}

// A value of the wrong JSON type counts as missing: "width": "750" is a string and gives the
// fallback.
float Number(const nlohmann::json& o, const char* key, float fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<float>() : fallback;
}
// Missing, not a string and empty all come back as the empty string, so callers test only for
// empty.
std::string Text(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<PackageDescription> UIPackage::ParseDescription(std::string_view json, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<PackageDescription> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The last argument turns parse exceptions off; bad JSON comes back as a discarded value
    // instead.
    const auto doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("the description is not a JSON object");
    PackageDescription out;
    out.name = Text(doc, "name");
    // A slash in the package name would break its URLs: item c of package a/b would read back as
    // item b/c of package a.
    if (out.name.empty() || out.name.find('/') != std::string::npos)
        return fail("the description has no package name (or one with a '/')");
    auto items = doc.find("items");
    if (items == doc.end() || !items->is_array()) return fail("the description has no list of items");
    std::set<std::string> names;
    for (const auto& i : *items) {
        if (!i.is_object()) return fail("an item is not an object");
        PackageItem item;
        item.name = Text(i, "name");
        if (item.name.empty()) return fail("an item has no name");
        // GetItem returns the first match, so a second item of the same name could never be
        // reached.
        if (!names.insert(item.name).second) return fail("two items are named " + item.name);
        item.type = Text(i, "type");
        item.width = Number(i, "width", 0);
        item.height = Number(i, "height", 0);
        if (item.type == "image") {
            // Packed form: {"$asset": [bundle, "texture", name]}.
            auto tex = i.find("texture");
            // The contains test must come before the lookup: operator[] on a const JSON object may
            // not be given a missing key.
            const nlohmann::json* ref =
                tex != i.end() && tex->is_object() && tex->contains("$asset") ? &(*tex)["$asset"] : nullptr;
            // An image without a reference, or with a plain string as one, is still accepted; its
            // texture name stays empty and TextureOf gives null for it. Any other shape fails the
            // whole description.
            if (ref && ref->is_array() && ref->size() == 3 && (*ref)[0].is_string() && (*ref)[2].is_string()) {
                item.textureBundle = (*ref)[0].get<std::string>();
                item.textureName = (*ref)[2].get<std::string>();
            } else if (ref && !ref->is_string()) {
                return fail("image " + item.name + " has a malformed texture reference");
            }
        } else if (item.type == "component") {
            if (auto ch = i.find("children"); ch != i.end()) {
                if (!ch->is_array()) return fail("the children of " + item.name + " are not a list");
                for (const auto& c : *ch) {
                    if (!c.is_object()) return fail("a child of " + item.name + " is not an object");
                    PackageChild child;
                    child.name = Text(c, "name");
                    child.type = Text(c, "type");
                    child.src = Text(c, "src");
                    // One of the two is enough. When both are given, Build goes by src and ignores
                    // the type.
                    if (child.type.empty() && child.src.empty())
                        return fail("child '" + child.name + "' of " + item.name + " has neither a type nor a src");
                    child.x = Number(c, "x", 0);
                    child.y = Number(c, "y", 0);
                    child.width = Number(c, "width", 0);
                    child.height = Number(c, "height", 0);
                    // Defaults to 1, unlike the other numbers, so a child that says nothing about
                    // alpha is opaque.
                    child.alpha = Number(c, "alpha", 1);
                    if (auto v = c.find("visible"); v != c.end() && v->is_boolean()) child.visible = v->get<bool>();
                    child.text = Text(c, "text");
                    child.url = Text(c, "url");
                    item.children.push_back(std::move(child));
                }
            }
        } else {
            return fail("item " + item.name + " has the unknown type '" + item.type + "'");
        }
        out.items.push_back(std::move(item));
    }
    return out;
}

UIPackage* UIPackage::AddPackage(AssetBundle* desc, AssetBundle* res) {
    if (IsNull(desc)) Fail("UIPackage.AddPackage: no description bundle");
    const TextAsset* text = nullptr;
    // An entry "text/Main_desc" passes both tests and is loaded as "Main_desc", without the kind
    // prefix. The first one that loads is used; one that gives null lets the search go on.
    for (const std::string& entry : desc->GetAllEntryNames()) {
        constexpr std::string_view prefix = "text/";
        std::string_view e = entry;
        if (!e.starts_with(prefix) || !e.ends_with(kDescMarker)) continue;
        text = desc->LoadAsset<TextAsset>(AssetKind::Text, e.substr(prefix.size()));
        if (text) break;
    }
    if (!text) Fail("UIPackage.AddPackage: bundle " + desc->name() + " holds no package description");
    std::string error;
    auto parsed = ParseDescription(text->text(), &error);
    if (!parsed) Fail("UIPackage.AddPackage: " + desc->name() + ": " + error);
    // Keeps package names unique, which the lookups by name rely on. The new description and both
    // bundles are dropped in this case, even if they differ from those of the existing package.
    if (UIPackage* existing = GetByName(parsed->name)) return existing;
    auto pkg = std::make_unique<UIPackage>();
    pkg->desc_ = std::move(*parsed);
    pkg->descBundle_ = Ref<AssetBundle>(desc);
    pkg->resBundle_ = Ref<AssetBundle>(IsNull(res) ? nullptr : res);
    Packages().push_back(std::move(pkg));
    return Packages().back().get();
}

void UIPackage::RemovePackage(const std::string& name) {
    auto& list = Packages();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p->name() == name; });
    if (it == list.end()) return;
    // Moved out before the erase, so lookups no longer find the package while it is still alive
    // for the steps below. RemoveAllPackages passes a reference to the package's own name, which
    // therefore must not be read after this function has let the package go.
    std::unique_ptr<UIPackage> pkg = std::move(*it);
    list.erase(it);
    // The textures came out of the resource bundle, so they are disposed before that bundle is
    // unloaded.
    pkg->UnloadAssets();
    if (unloadBundleByPackage) {
        if (AssetBundle* b = pkg->resBundle_.Get()) b->Unload(true);
        if (AssetBundle* b = pkg->descBundle_.Get()) b->Unload(true);
    }
}

// The front package always matches its own name, so each pass shortens the list and the loop ends.
void UIPackage::RemoveAllPackages() {
    while (!Packages().empty()) RemovePackage(Packages().front()->name());
}

UIPackage* UIPackage::GetByName(const std::string& name) {
    for (const auto& p : Packages())
        if (p->name() == name) return p.get();
    return nullptr;
}

// The pointer leads into the package's own item list, which is not changed after AddPackage; it is
// valid until the package is removed.
const PackageItem* UIPackage::GetItem(const std::string& resName) const {
    for (const auto& i : desc_.items)
        if (i.name == resName) return &i;
    return nullptr;
}

// Gives a URL only for an item that exists, so GetItemByURL finds the same item again as long as
// the package stays added.
std::string UIPackage::GetItemURL(const std::string& pkgName, const std::string& resName) {
    const UIPackage* pkg = GetByName(pkgName);
    if (!pkg || !pkg->GetItem(resName)) return {};
    return std::string(kUrlPrefix) + pkgName + "/" + resName;
}

const PackageItem* UIPackage::GetItemByURL(const std::string& url) {
    auto parts = SplitUrl(url);
    if (!parts) return nullptr;
    const UIPackage* pkg = GetByName(parts->first);
    return pkg ? pkg->GetItem(parts->second) : nullptr;
}

std::shared_ptr<GObject> UIPackage::CreateObject(const std::string& pkgName, const std::string& resName) {
    UIPackage* pkg = GetByName(pkgName);
    const PackageItem* item = pkg ? pkg->GetItem(resName) : nullptr;
    if (!item) {
        Log::WarningF("UIPackage.CreateObject: no item {0} in package {1}", resName, pkgName);
        return nullptr;
    }
    return pkg->Build(*item, 0);
}

std::shared_ptr<GObject> UIPackage::CreateObjectFromURL(const std::string& url) {
    auto parts = SplitUrl(url);
    if (!parts) {
        Log::WarningF("UIPackage.CreateObjectFromURL: '{0}' is not a package item URL", url);
        return nullptr;
    }
    return CreateObject(parts->first, parts->second);
}

std::shared_ptr<NTexture> UIPackage::GetItemTexture(const std::string& url) {
    auto parts = SplitUrl(url);
    UIPackage* pkg = parts ? GetByName(parts->first) : nullptr;
    // A package was found only if the URL split, so parts is set whenever it is read here.
    const PackageItem* item = pkg ? pkg->GetItem(parts->second) : nullptr;
    if (!item || item->type != "image") return nullptr;
    return pkg->TextureOf(*item);
}

std::shared_ptr<NTexture> UIPackage::TextureOf(const PackageItem& item) {
    // A cached wrapper counts only while its native texture is there. Otherwise the texture is
    // loaded again and the new wrapper replaces the entry.
    if (auto it = textures_.find(item.name); it != textures_.end() && it->second->nativeTexture()) return it->second;
    AssetBundle* res = resBundle_.Get();
    // The resource bundle must be the very one the description names: an image that refers to
    // "ui/main/main_res" gets null from a bundle of another name, without a warning.
    if (!res || item.textureName.empty() || res->name() != item.textureBundle) return nullptr;
    auto* tex = res->LoadAsset<Texture2D>(AssetKind::Texture, item.textureName);
    if (!tex) {
        Log::WarningF("UIPackage {0}: image {1} has no texture {2} in {3}", name(), item.name, item.textureName,
                      res->name());
        return nullptr;
    }
    auto wrapped = std::make_shared<NTexture>(tex);
    textures_[item.name] = wrapped;
    return wrapped;
}

void UIPackage::UnloadAssets() {
    // The wrappers are shared, so disposing them also affects objects that still hold one;
    // clearing the map makes the next TextureOf build a new one.
    for (auto& [n, t] : textures_) t->Dispose();
    textures_.clear();
}

// Builds one item and, for a component, its children in the order of the description, which is
// also the order they are added in. A child that can't be resolved is skipped with a warning and
// the rest is still built, while nesting that is too deep or a creator that makes nothing throws
// and abandons the whole object.
std::shared_ptr<GObject> UIPackage::Build(const PackageItem& item, int depth) {
    // The outermost item has depth 0, so 33 levels can be built and the next one throws. A
    // component that names itself as a child ends here instead of exhausting the stack.
    if (depth > kMaxDepth) Fail("UIPackage " + name() + ": components nest too deep at " + item.name);
    const std::string url = std::string(kUrlPrefix) + name() + "/" + item.name;
    if (item.type == "image") {
        std::shared_ptr<GLoader> loader = UIObjectFactory::NewLoader();
        loader->name = item.name;
        loader->set_url(url);
        return loader;
    }
    std::shared_ptr<GComponent> comp;
    if (UIObjectFactory::HasPackageItemExtension(url)) {
        comp = UIObjectFactory::NewObject(url);
        // The creator is known to exist at this point, so null means that it returned nothing.
        if (!comp) Fail("UIPackage " + name() + ": the creator of " + url + " made nothing");
    } else {
        comp = std::make_shared<GComponent>();
    }
    comp->name = item.name;
    comp->SetSize(item.width, item.height);
    for (const PackageChild& c : item.children) {
        std::shared_ptr<GObject> child;
        if (!c.src.empty()) {
            // Looked up in this package only, so src is a bare item name and not a URL. It may
            // name an image as well, which then becomes a loader.
            const PackageItem* sub = GetItem(c.src);
            if (!sub) {
                Log::WarningF("UIPackage {0}: child {1} of {2} names the missing item {3}; skipped", name(), c.name,
                              item.name, c.src);
                continue;
            }
            child = Build(*sub, depth + 1);
        } else {
            child = UIObjectFactory::NewObjectByType(c.type);
            if (!child) {
                Log::WarningF("UIPackage {0}: child {1} of {2} has the unknown type {3}; skipped", name(), c.name,
                              item.name, c.type);
                continue;
            }
        }
        // Replaces the item name that the nested Build set: a child "row" with src "Row" is found
        // in its parent as "row".
        child->name = c.name;
        child->SetXY(c.x, c.y);
        // With neither side given the child keeps its own size, such as the one its item
        // describes. With just one given both are still set: width 200 alone makes it 200x0.
        if (c.width > 0 || c.height > 0) child->SetSize(c.width, c.height);
        child->visible = c.visible;
        child->SetAlpha(c.alpha);
        // The cast also matches the rich text and input fields, which derive from GTextField.
        if (auto* t = dynamic_cast<GTextField*>(child.get())) t->set_text(c.text);
        // Set only when given, so a loader built from an image item keeps the URL of that item.
        if (auto* l = dynamic_cast<GLoader*>(child.get()); l && !c.url.empty()) l->set_url(c.url);
        comp->AddChild(child);
    }
    return comp;
}

}  // namespace kelm::engine::ui
