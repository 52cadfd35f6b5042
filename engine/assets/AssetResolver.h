#pragma once
// Resolution of asset references written in content as {"$asset": [bundle, kind, name]}.
//
// One process-wide hook decides how a (bundle, kind, name) triple becomes an asset. The
// resource layer plugs in one that loads dependency bundles by name; without a hook the
// triple is looked up among the open bundles.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>

#include "engine/content/AssetBundle.h"

namespace kelm::engine {

using AssetResolver = std::function<Asset*(const std::string& bundle, AssetKind kind, const std::string& name)>;

// Replaces the hook; an empty one restores the default lookup among open bundles.
void SetAssetResolver(AssetResolver resolver);

// The asset, or null with a warning naming the triple when it cannot be resolved, also
// when it is reached again while it is being resolved (a reference cycle).
Asset* ResolveAsset(const std::string& bundle, AssetKind kind, const std::string& name);

// True when the value has the shape {"$asset": ...}, well formed or not.
bool IsAssetReference(const nlohmann::json& value);

// Resolves a {"$asset": [bundle, kind, name]} value. Null with a warning when the value is
// malformed (not three strings, unknown kind), names another kind than `expected`, or does
// not resolve.
Asset* ResolveAssetReference(const nlohmann::json& value, std::optional<AssetKind> expected = std::nullopt);

}  // namespace kelm::engine
