/*
 * Reads a light-map record from JSON and keeps its values in three dictionaries keyed by instance
 * id. FromFields is the entry point: it hands ReadDictionary a reader for each value type, and
 * that reader runs once per element. A malformed field is described through Fail, and the false
 * result travels up until FromFields returns null, so a refused record is never delivered in part.
 * Milder problems, such as a duplicate key or an asset of the wrong kind, are logged and reading
 * goes on. Components then reach the values through the Get and Add methods with their stored id.
 */
#include "render/LightMapRecord.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

#include "engine/assets/AssetResolver.h"
#include "engine/log/Log.h"

namespace kelm::render {

using engine::Log;
using nlohmann::json;

namespace {

// Returns false so that a reader can report and give up in one statement; error must not be null.
// Callers extend the path on the way down, which gives messages such as
// "configs.values[0].lightmaps[2].lightmapColor: expected ...".
bool Fail(std::string* error, const std::string& path, const std::string& problem) {
    *error = path + ": " + problem;
    return false;
}

// {"$asset": [...]} of the kind, or null. One that does not resolve reads as null (the
// resolver warns); one of the wrong shape refuses the record.
template <typename T>
bool ReadReference(const json& v, engine::AssetKind kind, const std::string& path, T** out, std::string* error) {
    *out = nullptr;
    if (v.is_null()) return true;
    if (!engine::IsAssetReference(v)) return Fail(error, path, "expected {\"$asset\": ...} or null");
    engine::Asset* asset = engine::ResolveAssetReference(v, kind);
    *out = dynamic_cast<T*>(asset);
    // An asset that resolves but has another class is also read as null, so one wrong link does
    // not cost the whole record.
    if (asset && !*out)
        Log::WarningF("LightMapRecord: {0}: {1} is not of the kind expected; left null", path, asset->name());
    return true;
}

bool ReadBaking(const json& v, const std::string& path, std::shared_ptr<LightMapBaking>* out, std::string* error) {
    engine::LightBakingOutput output;
    std::string why;
    // The engine's reader does not know where in the record the value sits, so its message gets
    // the path added here.
    if (!engine::Light::ReadBakingOutput(v, &output, &why)) return Fail(error, path, why);
    *out = std::make_shared<LightMapBaking>(output);
    return true;
}

bool ReadSample(const json& v, const std::string& path, std::shared_ptr<LightMapSample>* out, std::string* error) {
    if (!v.is_object()) return Fail(error, path, "a sample must be an object");
    auto sample = std::make_shared<LightMapSample>();
    if (auto it = v.find("lightmapIndex"); it != v.end()) {
        // The range is checked on the 64-bit value before the cast, so 2147483648 is refused and
        // not wrapped to a negative index. A number written as 3.0 is refused too, because JSON
        // floats do not count as integers. A missing key leaves the default.
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
            return Fail(error, path + ".lightmapIndex", "expected a 32-bit integer");
        sample->lightmapIndex = static_cast<int>(it->get<int64_t>());
    }
    if (auto it = v.find("lightmapScaleOffset"); it != v.end()) {
        bool ok = it->is_array() && it->size() == 4;
        for (size_t i = 0; ok && i < 4; ++i) {
            // The check is made on the double before narrowing: 1e39 is a finite double but too
            // large for a float, whose maximum is about 3.4028e38. The first bad element clears ok
            // and ends the loop.
            ok = (*it)[i].is_number() && std::isfinite((*it)[i].get<double>()) &&
                 std::fabs((*it)[i].get<double>()) < 3.4e38;
            if (ok) sample->lightmapScaleOffset[static_cast<int>(i)] = (*it)[i].get<float>();
        }
        if (!ok) return Fail(error, path + ".lightmapScaleOffset", "expected [x, y, z, w] of finite numbers");
    }
    *out = std::move(sample);
    return true;
}

bool ReadSlot(const json& v, const std::string& path, std::shared_ptr<LightMapData>* out, std::string* error) {
    // A null slot becomes an empty value and not a null pointer, so ReadConfig's list gets no null
    // entries and the slots after it keep their index.
    auto slot = std::make_shared<LightMapData>();
    if (!v.is_null()) {
        if (!v.is_object()) return Fail(error, path, "a light-map slot must be an object or null");
        const std::pair<const char*, LightMapData::Slot> keys[] = {{"lightmapColor", LightMapData::kColor},
                                                                   {"lightmapDir", LightMapData::kDir},
                                                                   {"shadowMask", LightMapData::kShadowMask}};
        for (const auto& [key, which] : keys) {
            auto it = v.find(key);
            // A missing key, like a null reference, leaves that texture empty.
            if (it == v.end()) continue;
            engine::Texture2D* texture = nullptr;
            if (!ReadReference(*it, engine::AssetKind::Texture, path + "." + key, &texture, error)) return false;
            slot->SetTexture(which, texture);
        }
    }
    *out = std::move(slot);
    return true;
}

bool ReadConfig(const json& v, const std::string& path, std::shared_ptr<LightMapConfig>* out, std::string* error) {
    if (!v.is_object()) return Fail(error, path, "a config must be an object");
    auto config = std::make_shared<LightMapConfig>();
    if (auto it = v.find("lightmapsMode"); it != v.end()) {
        // A value that is not a string compares unequal to both names and ends in the refusal as
        // well.
        if (*it == "NonDirectional")
            config->lightmapsMode = engine::LightmapsMode::NonDirectional;
        else if (*it == "CombinedDirectional")
            config->lightmapsMode = engine::LightmapsMode::CombinedDirectional;
        else
            return Fail(error, path + ".lightmapsMode", "expected \"NonDirectional\" or \"CombinedDirectional\"");
    }
    if (auto it = v.find("lightProbes"); it != v.end()) {
        engine::LightProbes* probes = nullptr;
        if (!ReadReference(*it, engine::AssetKind::LightProbes, path + ".lightProbes", &probes, error)) return false;
        config->set_LightProbes(probes);
    }
    if (auto it = v.find("lightmaps"); it != v.end()) {
        if (!it->is_array()) return Fail(error, path + ".lightmaps", "expected a list of slots");
        for (size_t i = 0; i < it->size(); ++i) {
            std::shared_ptr<LightMapData> slot;
            // One bad slot refuses the whole config; skipping it would shift the index of the
            // slots after it.
            if (!ReadSlot((*it)[i], path + ".lightmaps[" + std::to_string(i) + "]", &slot, error)) return false;
            config->lightmaps.push_back(std::move(slot));
        }
    }
    *out = std::move(config);
    return true;
}

template <typename V, typename Read>
bool ReadDictionary(const json& fields, const char* key, CustomDictionary<int, V>& dict, Read read,
                    const std::string& assetName, std::string* error) {
    // A dictionary missing from the JSON is not an error and stays empty.
    auto it = fields.find(key);
    if (it == fields.end()) return true;
    if (!it->is_object()) return Fail(error, key, "expected {\"keys\": [...], \"values\": [...]}");
    const std::string path = key;
    // Keys and values are gathered in two separate lists, and OnAfterDeserialize builds the lookup
    // from them. Their lengths are not compared here. Elements are appended, so the dictionary has
    // to be empty on entry, as it is in the new record that FromFields makes.
    if (auto k = it->find("keys"); k != it->end()) {
        if (!k->is_array()) return Fail(error, path + ".keys", "expected a list of 32-bit integers");
        for (size_t i = 0; i < k->size(); ++i) {
            const json& id = (*k)[i];
            if (!id.is_number_integer() || id.get<int64_t>() < INT32_MIN || id.get<int64_t>() > INT32_MAX)
                return Fail(error, path + ".keys[" + std::to_string(i) + "]", "expected a 32-bit integer");
            dict.keys.push_back(static_cast<int>(id.get<int64_t>()));
        }
    }
    if (auto vals = it->find("values"); vals != it->end()) {
        if (!vals->is_array()) return Fail(error, path + ".values", "expected a list");
        for (size_t i = 0; i < vals->size(); ++i) {
            V value;
            // The index goes into the path, so the error names the exact element that was refused.
            if (!read((*vals)[i], path + ".values[" + std::to_string(i) + "]", &value, error)) return false;
            dict.values.push_back(std::move(value));
        }
    }
    // A duplicate key does not refuse the record: the exception stops here, the error is logged,
    // and the function still returns true with the pairs the dictionary has kept.
    try {
        dict.OnAfterDeserialize("LightMapRecord " + assetName + ": " + key);
    } catch (const DuplicateKeyError& e) {
        Log::ErrorF("LightMapRecord {0}: {1}: {2}; the {3} pairs before it are kept", assetName, key, e.what(),
                    dict.Count());
    }
    return true;
}

// A failed lookup is logged and gives a null pointer, which the caller has to test for, as
// LightMapInfo::OnLoadData does.
template <typename V>
std::shared_ptr<V> Get(const CustomDictionary<int, std::shared_ptr<V>>& dict, int id, const char* name) {
    std::shared_ptr<V> value;
    if (!dict.TryGetValue(id, &value))
        Log::ErrorF("LightMapRecord：{0}.TryGetValue failed with instance id：{1}", name, id);
    return value;
}

// A refused id is only logged; the caller gets no sign that its value was not stored.
// SaveLightMaps therefore starts from an empty record before its listeners add their values.
template <typename V>
void Add(CustomDictionary<int, std::shared_ptr<V>>& dict, int id, std::shared_ptr<V> value, const char* name) {
    if (!dict.TryAdd(id, std::move(value)))
        Log::ErrorF("LightMapRecord：{0}.TryAdd failed with instance id：{1}", name, id);
}

}  // namespace

// The base class gets an empty object as its fields, since the content lives in this class's own
// members.
LightMapRecord::LightMapRecord(std::string name) : engine::DataAsset(std::move(name), kClassName, json::object()) {}

// The blend material and path stay as they are; SaveLightMaps replaces them right afterwards
// through SetBaseInfo.
void LightMapRecord::Clear() {
    bakings.Clear();
    configs.Clear();
    samples.Clear();
}

void LightMapRecord::SetBaseInfo(engine::Material* material, std::string path) {
    // The material is referred to and not owned, so whoever passes it in has to keep it alive.
    blendMat = engine::Ref<engine::Material>(material);
    recordPath = std::move(path);
}

void LightMapRecord::AddLightMapBaking(int id, std::shared_ptr<LightMapBaking> baking) {
    Add(bakings, id, std::move(baking), "bakings");
}
void LightMapRecord::AddLightMapConfig(int id, std::shared_ptr<LightMapConfig> config) {
    Add(configs, id, std::move(config), "configs");
}
void LightMapRecord::AddLightMapSample(int id, std::shared_ptr<LightMapSample> sample) {
    Add(samples, id, std::move(sample), "samples");
}
std::shared_ptr<LightMapBaking> LightMapRecord::GetLightMapBaking(int id) const { return Get(bakings, id, "bakings"); }
std::shared_ptr<LightMapConfig> LightMapRecord::GetLightMapConfig(int id) const { return Get(configs, id, "configs"); }
std::shared_ptr<LightMapSample> LightMapRecord::GetLightMapSample(int id) const { return Get(samples, id, "samples"); }

// A dictionary added to the record has to be forwarded here too, as well as in Clear and
// FromFields.
void LightMapRecord::OnBeforeSerialize() {
    bakings.OnBeforeSerialize();
    configs.OnBeforeSerialize();
    samples.OnBeforeSerialize();
}

std::unique_ptr<engine::DataAsset> LightMapRecord::FromFields(const std::string& assetName, const json& fields,
                                                              std::string* error) {
    // The record is built in a local owner, so each early return below frees what was read so far.
    // Absent fields keep their defaults; only malformed ones refuse the record.
    auto record = std::make_unique<LightMapRecord>(assetName);
    if (auto it = fields.find("recordPath"); it != fields.end()) {
        if (!it->is_string()) {
            Fail(error, "recordPath", "expected a string");
            return nullptr;
        }
        record->recordPath = it->get<std::string>();
    }
    if (auto it = fields.find("blendMat"); it != fields.end()) {
        engine::Material* material = nullptr;
        if (!ReadReference(*it, engine::AssetKind::Material, "blendMat", &material, error)) return nullptr;
        record->blendMat = engine::Ref<engine::Material>(material);
    }
    // The chain stops at the first dictionary that fails, so error describes that one and is not
    // overwritten by a later one.
    if (!ReadDictionary(fields, "bakings", record->bakings, &ReadBaking, assetName, error) ||
        !ReadDictionary(fields, "configs", record->configs, &ReadConfig, assetName, error) ||
        !ReadDictionary(fields, "samples", record->samples, &ReadSample, assetName, error))
        return nullptr;
    return record;
}

// Ties the class name to FromFields, so it has to run before a record is first read through the
// registry.
void LightMapRecord::RegisterDataClass() { engine::DataAssetRegistry::Register(kClassName, &FromFields); }

}  // namespace kelm::render
