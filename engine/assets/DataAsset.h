#pragma once
// Data assets: a class name and its fields as JSON, built through a registry of data
// classes so game code can give each class its own C++ type.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AssetBundle.h"

namespace kelm::engine {

class DataAsset : public Asset {
public:
    DataAsset(std::string name, std::string className, nlohmann::json fields)
        : Asset(std::move(name), AssetKind::Data), className_(std::move(className)), fields_(std::move(fields)) {}

    const std::string& className() const { return className_; }
    const nlohmann::json& fields() const { return fields_; }

    // Bundle entry "data/<name>": {"class": "ClassName", "fields": {...}}. "fields" defaults to
    // {}; a class the registry does not know refuses the asset.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

private:
    std::string className_;
    nlohmann::json fields_;
};

class DataAssetRegistry {
public:
    // Builds the asset of one class from its fields; null with `error` set to refuse them.
    using Factory = std::function<std::unique_ptr<DataAsset>(const std::string& assetName, const nlohmann::json& fields,
                                                             std::string* error)>;

    // Replaces any factory registered under the class name.
    static void Register(const std::string& className, Factory factory);
    // Registers a class whose assets are plain DataAssets holding the fields as given.
    static void RegisterGeneric(const std::string& className);
    static void Unregister(const std::string& className);
    static bool IsRegistered(const std::string& className);
    static std::vector<std::string> RegisteredClasses();

    // Null with `error` set for an unknown class or when the factory refuses.
    static std::unique_ptr<DataAsset> Create(const std::string& assetName, const std::string& className,
                                             const nlohmann::json& fields, std::string* error);
};

}  // namespace kelm::engine
