/*
 * Builds data assets from JSON by looking up a factory under the class name. FromBundleEntry
 * checks the entry's outer shape and passes the class and fields to DataAssetRegistry::Create,
 * which runs the factory and turns exceptions into error text. The factories live in one
 * process-wide map without a lock, and a class must be registered before its first entry is
 * loaded.
 */
#include "engine/assets/DataAsset.h"

#include <map>

#include "engine/assets/AssetFactories.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);

// Created on first use, so code in other files can register classes during static initialisation,
// whatever the order.
std::map<std::string, DataAssetRegistry::Factory>& Classes() {
    static std::map<std::string, DataAssetRegistry::Factory> classes;
    return classes;
}

}  // namespace

void DataAssetRegistry::Register(const std::string& className, Factory factory) {
    // A refused call leaves an existing factory of that name in place.
    if (className.empty() || !factory) {
        Log::Error("DataAssetRegistry: a data class needs a name and a factory");
        return;
    }
    Classes()[className] = std::move(factory);
}

void DataAssetRegistry::RegisterGeneric(const std::string& className) {
    // The class name is captured by value because the stored factory outlives the parameter.
    Register(className, [className](const std::string& assetName, const nlohmann::json& fields, std::string*) {
        return std::make_unique<DataAsset>(assetName, className, fields);
    });
}

void DataAssetRegistry::Unregister(const std::string& className) { Classes().erase(className); }

bool DataAssetRegistry::IsRegistered(const std::string& className) { return Classes().count(className) != 0; }

std::vector<std::string> DataAssetRegistry::RegisteredClasses() {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, f] : Classes()) out.push_back(name);
    return out;
}

std::unique_ptr<DataAsset> DataAssetRegistry::Create(const std::string& assetName, const std::string& className,
                                                     const nlohmann::json& fields, std::string* error) {
    // Gives the factory a valid string to write to even when the caller passes null.
    std::string ignored;
    if (!error) error = &ignored;
    auto it = Classes().find(className);
    if (it == Classes().end()) {
        *error = "unknown data class " + className;
        return nullptr;
    }
    // Copied: a factory may register or unregister classes while it runs.
    Factory factory = it->second;
    std::unique_ptr<DataAsset> asset;
    try {
        asset = factory(assetName, fields, error);
    } catch (const std::exception& e) {
        *error = "data class " + className + " failed to build: " + e.what();
        return nullptr;
    }
    // Supplies a reason when the factory returned null without one. Text already in `error` counts
    // as a reason, so callers should pass an empty string.
    if (!asset && error->empty()) *error = "data class " + className + " refused the fields";
    return asset;
}

std::unique_ptr<Asset> DataAsset::FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error) {
    // The final false makes bad JSON yield a discarded value rather than an exception.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        *error = "not a JSON object";
        return nullptr;
    }
    auto cls = json.find("class");
    if (cls == json.end() || !cls->is_string() || cls->get<std::string>().empty()) {
        *error = "\"class\" must be a non-empty string";
        return nullptr;
    }
    // Factories thus receive an object even when the entry has no "fields"; an explicit null is
    // refused below.
    nlohmann::json fields = nlohmann::json::object();
    if (auto f = json.find("fields"); f != json.end()) {
        if (!f->is_object()) {
            *error = "\"fields\" must be an object";
            return nullptr;
        }
        fields = *f;
    }
    return DataAssetRegistry::Create(std::string(assetName), cls->get<std::string>(), fields, error);
}

}  // namespace kelm::engine
