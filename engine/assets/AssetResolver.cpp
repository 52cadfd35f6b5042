/*
 * Turns a (bundle, kind, name) triple, given directly or read from JSON, into an asset pointer.
 * ResolveAssetReference checks the JSON and passes the triple to ResolveAsset, which guards
 * against cycles and deep nesting before Resolve asks the installed hook or searches the open
 * bundles. The hook and the stack of running triples are process-wide and unlocked, so callers
 * must not resolve on several threads at once.
 */
#include "engine/assets/AssetResolver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

AssetResolver& Hook() {
    static AssetResolver hook;
    return hook;
}

// The first open bundle with a matching name decides: if it lacks the asset, the search ends
// there.
Asset* FromOpenBundles(const std::string& bundle, AssetKind kind, const std::string& name) {
    for (AssetBundle* b : AssetBundle::GetAllLoadedAssetBundles()) {
        if (b->name() != bundle) continue;
        Asset* asset = b->LoadAsset(kind, name);
        if (!asset)
            Log::WarningF("asset reference [{0}, {1}, {2}] unresolved: the bundle has no such asset", bundle,
                          AssetKindName(kind), name);
        return asset;
    }
    Log::WarningF("asset reference [{0}, {1}, {2}] unresolved: bundle {0} is not loaded", bundle, AssetKindName(kind),
                  name);
    return nullptr;
}

// Triples being resolved right now, innermost last: loading an asset can resolve the
// references it holds, and a reference back to one of them would never end.
constexpr size_t kMaxDepth = 32;

std::vector<std::string>& InProgress() {
    static std::vector<std::string> stack;
    return stack;
}

Asset* Resolve(const std::string& bundle, AssetKind kind, const std::string& name) {
    if (!Hook()) return FromOpenBundles(bundle, kind, name);
    // Copied so a resolver that replaces the hook while running stays alive until it returns.
    AssetResolver hook = Hook();
    Asset* asset = nullptr;
    try {
        asset = hook(bundle, kind, name);
    } catch (const std::exception& e) {
        Log::ErrorF("asset reference [{0}, {1}, {2}]: resolver failed: {3}", bundle, AssetKindName(kind), name,
                    e.what());
        return nullptr;
    }
    // Whatever IsNull counts as null leaves here as a plain nullptr, so callers need only a
    // pointer test.
    if (IsNull(asset)) {
        Log::WarningF("asset reference [{0}, {1}, {2}] unresolved", bundle, AssetKindName(kind), name);
        return nullptr;
    }
    return asset;
}

}  // namespace

void SetAssetResolver(AssetResolver resolver) { Hook() = std::move(resolver); }

Asset* ResolveAsset(const std::string& bundle, AssetKind kind, const std::string& name) {
    auto& stack = InProgress();
    // The newlines keep the three parts apart, so text shifted from one part to the next gives a
    // different key.
    std::string key = bundle + '\n' + AssetKindName(kind) + '\n' + name;
    if (std::find(stack.begin(), stack.end(), key) != stack.end()) {
        Log::WarningF("asset reference [{0}, {1}, {2}] unresolved: it refers back to itself", bundle,
                      AssetKindName(kind), name);
        return nullptr;
    }
    // The cycle check catches only repeated triples; this cap ends long chains of distinct ones.
    // The 32nd nested call sees 31 entries and passes, the 33rd sees 32 and is refused.
    if (stack.size() >= kMaxDepth) {
        Log::WarningF("asset reference [{0}, {1}, {2}] unresolved: references nest deeper than {3}", bundle,
                      AssetKindName(kind), name, kMaxDepth);
        return nullptr;
    }
    // Pops on every way out, exceptions included. A key left behind would make the next request
    // for that triple look like a cycle.
    struct Pop {
        std::vector<std::string>& stack;
        ~Pop() { stack.pop_back(); }
    };
    stack.push_back(std::move(key));
    Pop pop{stack};
    return Resolve(bundle, kind, name);
}

bool IsAssetReference(const nlohmann::json& value) { return value.is_object() && value.contains("$asset"); }

Asset* ResolveAssetReference(const nlohmann::json& value, std::optional<AssetKind> expected) {
    if (!IsAssetReference(value)) {
        Log::WarningF("asset reference expected, got {0}", value.dump());
        return nullptr;
    }
    const auto& triple = value.at("$asset");
    // The order matters: size and element access are valid only once the value is known to be an
    // array of three.
    if (!triple.is_array() || triple.size() != 3 || !triple[0].is_string() || !triple[1].is_string() ||
        !triple[2].is_string()) {
        Log::WarningF("malformed asset reference {0}: expected [bundle, kind, name]", value.dump());
        return nullptr;
    }
    auto kind = ParseAssetKind(triple[1].get<std::string>());
    if (!kind) {
        Log::WarningF("malformed asset reference {0}: unknown kind {1}", value.dump(), triple[1].get<std::string>());
        return nullptr;
    }
    // Compared before anything is resolved, so a reference of the wrong kind does not cause a
    // load.
    if (expected && *kind != *expected) {
        Log::WarningF("asset reference {0} unresolved: a {1} is expected here", value.dump(), AssetKindName(*expected));
        return nullptr;
    }
    return ResolveAsset(triple[0].get<std::string>(), *kind, triple[2].get<std::string>());
}

}  // namespace kelm::engine
