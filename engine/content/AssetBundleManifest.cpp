/*
 * Holds which bundle needs which others and moves that table to and from JSON. FromJson checks the
 * text and builds the table that the two getters read; ToJson writes the same shape from a table,
 * an object "bundles" that maps each name to a list of names. Nothing here changes table_ after
 * construction.
 */
#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/content/AssetBundle.h"

namespace kelm::engine {

AssetBundleManifest::AssetBundleManifest(std::string name,
                                         std::vector<std::pair<std::string, std::vector<std::string>>> table)
    : Asset(std::move(name), AssetKind::Manifest), table_(std::move(table)) {}

// An unknown bundle and one without dependencies both give an empty list. A row "a" holding c, a,
// b, c yields c, b: the first mention of a name fixes its place.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundleName) const {
    std::vector<std::string> out;
    auto row = std::find_if(table_.begin(), table_.end(), [&](const auto& r) { return r.first == bundleName; });
    if (row == table_.end()) return out;
    // The writer stores the closure in load order; keep it, only drop self and repeats.
    for (const auto& dep : row->second) {
        if (dep == bundleName || std::find(out.begin(), out.end(), dep) != out.end()) continue;
        out.push_back(dep);
    }
    return out;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    out.reserve(table_.size());
    for (const auto& row : table_) out.push_back(row.first);
    return out;
}

std::unique_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(std::string name, std::string_view json,
                                                                   std::string* error) {
    // Callers may pass a null error. On success *error is left as it was, so the returned pointer
    // is what tells the outcome.
    auto fail = [&](std::string text) -> std::unique_ptr<AssetBundleManifest> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    // The last argument turns exceptions off, so bad text comes back as a discarded value that the
    // next check catches.
    auto doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded()) return fail("manifest is not valid JSON");
    if (!doc.is_object()) return fail("manifest is not a JSON object");
    auto bundles = doc.find("bundles");
    if (bundles == doc.end() || !bundles->is_object()) return fail("manifest has no \"bundles\" object");

    std::vector<std::pair<std::string, std::vector<std::string>>> table;
    for (auto it = bundles->begin(); it != bundles->end(); ++it) {
        if (it.key().empty()) return fail("manifest lists a bundle with an empty name");
        if (!it.value().is_array()) return fail("dependencies of \"" + it.key() + "\" are not a list");
        std::vector<std::string> deps;
        for (const auto& dep : it.value()) {
            // The type test must come first, because get<std::string>() throws on a value that is
            // not a string.
            if (!dep.is_string() || dep.get<std::string>().empty())
                return fail("dependencies of \"" + it.key() + "\" hold something other than a bundle name");
            deps.push_back(dep.get<std::string>());
        }
        table.emplace_back(it.key(), std::move(deps));
    }
    return std::make_unique<AssetBundleManifest>(std::move(name), std::move(table));
}

std::string AssetBundleManifest::ToJson(const std::vector<std::pair<std::string, std::vector<std::string>>>& table) {
    // nlohmann objects keep keys sorted, which makes the output independent of table order.
    nlohmann::json bundles = nlohmann::json::object();
    // An empty list is still written as [], which FromJson requires. If a name occurs twice in the
    // table, its last row wins.
    for (const auto& [bundle, deps] : table) bundles[bundle] = deps;
    // The double braces make an object with one key; a single pair would become a two-element
    // array.
    nlohmann::json doc = {{"bundles", std::move(bundles)}};
    // Replace rather than throw on names that are not UTF-8.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kelm::engine
