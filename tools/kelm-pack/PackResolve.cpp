// Resolve: each asset becomes its bundle entries, asset references become
// [bundle, kind, name], and the references give the bundles' dependencies.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/audio/events/EventBank.h"
#include "engine/ui/UIPackage.h"
#include "kelm-pack/PackStages.h"
#include "scenes/DeletedTransformData.h"

namespace kelm::tools {

using engine::AssetKind;
using engine::Bytes;
using pack::Lower;

namespace {

bool IsJsonKind(AssetKind k) {
    switch (k) {
        case AssetKind::Atlas:
        case AssetKind::Material:
        case AssetKind::Data:
        case AssetKind::RenderTexture:
        case AssetKind::Skeleton:
        case AssetKind::Template:
        case AssetKind::Scene:
        case AssetKind::LightProbes:
            return true;
        default:
            return false;
    }
}

// Replaces every {"$asset": "<path>"} by {"$asset": [bundle, kind, name]}, collecting the bundles.
bool ResolveRefs(nlohmann::json& node, const std::map<std::string, AssetLocation>& byPath,
                 std::set<std::string>& bundles, std::string* error) {
    if (node.is_object()) {
        if (node.size() == 1 && node.contains("$asset")) {
            auto& v = node["$asset"];
            if (v.is_string()) {
                auto it = byPath.find(Lower(v.get<std::string>()));
                if (it == byPath.end()) {
                    *error = "reference to a missing asset: " + v.get<std::string>();
                    return false;
                }
                const AssetLocation& loc = it->second;
                v = nlohmann::json::array({loc.bundle, engine::AssetKindName(loc.kind), loc.name});
                bundles.insert(loc.bundle);
                return true;
            }
            if (v.is_array() && v.size() == 3 && v[0].is_string()) {
                bundles.insert(v[0].get<std::string>());
                return true;
            }
            *error = "malformed $asset reference: " + v.dump();
            return false;
        }
        for (auto& [k, child] : node.items())
            if (!ResolveRefs(child, byPath, bundles, error)) return false;
    } else if (node.is_array()) {
        for (auto& child : node)
            if (!ResolveRefs(child, byPath, bundles, error)) return false;
    }
    return true;
}

bool AddEntry(std::vector<engine::BundleEntry>& list, const std::string& bundle, const std::string& entry, Bytes bytes,
              const std::string& path, std::string* error) {
    for (const auto& e : list)
        if (e.name == entry) {
            *error = "two assets of " + bundle + " land on the entry " + entry + " (" + path + ")";
            return false;
        }
    list.push_back({entry, std::move(bytes)});
    return true;
}

// Every image also gives a sprite of the whole image: pivot in the centre, 100 pixels per unit.
std::optional<Bytes> WholeImageSprite(const std::string& name, const Bytes& image, std::string* error) {
    // Decoded with the runtime's own decoder, so what packs is what loads.
    engine::Texture2D probe(1, 1, engine::TextureFormat::RGBA32, false);
    if (!probe.LoadImage(image)) {
        *error = "not a PNG or JPEG image the runtime can load";
        return std::nullopt;
    }
    const int w = probe.width(), h = probe.height();
    nlohmann::json sprite = {{"texture", name}, {"rect", {0, 0, w, h}}, {"pivot", {0.5, 0.5}}, {"pixelsPerUnit", 100}};
    std::string text = sprite.dump();
    return Bytes(text.begin(), text.end());
}

// A UI package description: "<package>_desc.json" under UI/, packed as the text asset
// "<package>_desc" with its image references resolved.
bool IsUiDescription(const AssetLocation& loc) {
    const std::string p = Lower(loc.path);
    return loc.kind == AssetKind::Text && p.starts_with("ui/") && p.ends_with(".json") &&
           loc.name.ends_with(engine::ui::kDescMarker);
}

}  // namespace

std::map<std::string, std::vector<std::string>> Packer::Closure(
    const std::map<std::string, std::vector<std::string>>& direct) {
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& [bundle, deps] : direct) {
        std::vector<std::string> order;
        std::set<std::string> seen{bundle};
        std::vector<std::string> stack;
        auto pushSorted = [&](const std::string& from) {
            auto it = direct.find(from);
            if (it == direct.end()) return;
            std::vector<std::string> d(it->second.begin(), it->second.end());
            std::sort(d.begin(), d.end());
            for (auto r = d.rbegin(); r != d.rend(); ++r) stack.push_back(*r);
        };
        pushSorted(bundle);
        while (!stack.empty()) {
            std::string b = stack.back();
            stack.pop_back();
            if (!seen.insert(b).second) continue;
            order.push_back(b);
            pushSorted(b);
        }
        out[bundle] = std::move(order);
    }
    return out;
}

namespace pack {

bool Resolve(const Collected& collected, Resolved& out, std::string* error) {
    std::map<std::string, std::vector<std::string>> direct;
    // A built-in asset's references look among the built-in resources first.
    std::map<std::string, AssetLocation> builtinView = collected.builtinByPath;
    builtinView.insert(collected.byPath.begin(), collected.byPath.end());
    for (const auto& [file, loc, builtin] : collected.assets) {
        auto bytes = ReadWhole(file);
        if (!bytes) {
            *error = "cannot read " + file.string();
            return false;
        }
        std::vector<std::string> builtinDeps;
        auto& deps = builtin ? builtinDeps : direct[loc.bundle];
        // Event banks are text assets in a JSON format of ours: their clip references resolve
        // like any other, and a bank the runtime would refuse is refused here.
        const bool bank = loc.kind == AssetKind::Text && engine::EventBank::LooksLikeBank(*bytes);
        const bool uiDesc = IsUiDescription(loc);
        if (IsJsonKind(loc.kind) || bank || uiDesc) {
            nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
            if (doc.is_discarded()) {
                *error = "invalid JSON in " + loc.path;
                return false;
            }
            std::set<std::string> refs;
            std::string err;
            if (!ResolveRefs(doc, builtin ? builtinView : collected.byPath, refs, &err)) {
                *error = loc.path + ": " + err;
                return false;
            }
            // Item records are checked here, so a bad one stops the build rather than the scene.
            if (loc.kind == AssetKind::Data && doc.is_object() &&
                doc.value("class", nlohmann::json()) == scenes::DeletedTransformData::kClassName) {
                if (!scenes::DeletedTransformData::ReadRecords(doc.value("fields", nlohmann::json::object()), &err)) {
                    *error = loc.path + ": " + err;
                    return false;
                }
            }
            for (const auto& r : refs)
                if (r != loc.bundle && std::find(deps.begin(), deps.end(), r) == deps.end()) deps.push_back(r);
            std::string text = doc.dump(1);
            bytes = Bytes(text.begin(), text.end());
            if (uiDesc && !engine::ui::UIPackage::ParseDescription(text, &err)) {
                *error = loc.path + ": " + err;
                return false;
            }
            if (bank && !engine::EventBank::Parse(*bytes, &err)) {
                *error = loc.path + ": " + err;
                return false;
            }
        }
        std::optional<Bytes> sprite;
        if (loc.kind == AssetKind::Texture) {
            std::string err;
            sprite = WholeImageSprite(loc.name, *bytes, &err);
            if (!sprite) {
                *error = loc.path + ": " + err;
                return false;
            }
        }
        auto& list = builtin ? out.builtin : out.bundles[loc.bundle];
        if (!AddEntry(list, loc.bundle, loc.entry(), std::move(*bytes), loc.path, error)) return false;
        if (sprite && !AddEntry(list, loc.bundle, engine::BundleEntryName(AssetKind::Sprite, loc.name),
                                std::move(*sprite), loc.path, error))
            return false;
    }
    out.dependencies = Packer::Closure(direct);
    return true;
}

}  // namespace pack

}  // namespace kelm::tools
