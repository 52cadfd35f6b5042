/*
 * Turns the JSON fields of a data asset into typed item records and registers that reader under
 * the asset's class name. Reading is all or nothing: the first bad value stops it, and the error
 * text names the place, such as "deletedTransforms[3].id". Missing optional keys keep the defaults
 * of TransformData. Repeated ids are accepted here, and SceneItemLoader later lets the last one
 * win.
 */
#include "scenes/DeletedTransformData.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace kelm::scenes {

namespace {

// Always returns false, so a reader can report and leave in one statement. A null error pointer
// just drops the text.
bool Fail(std::string* error, const std::string& where, const std::string& problem) {
    if (error) *error = where + ": " + problem;
    return false;
}

bool ReadString(const nlohmann::json& record, const char* key, const std::string& where, std::string& out,
                std::string* error) {
    auto it = record.find(key);
    // An absent key is not an error: out keeps the default it came with.
    if (it == record.end()) return true;
    if (!it->is_string()) return Fail(error, where + "." + key, "expected a string");
    out = it->get<std::string>();
    return true;
}

// N finite numbers within the range of float.
template <size_t N>
bool ReadFloats(const nlohmann::json& record, const char* key, const std::string& where, float (&out)[N], bool& present,
                std::string* error) {
    auto it = record.find(key);
    // Tells an absent key from one that was read, since both return true and out is untouched when
    // the key is absent.
    present = it != record.end();
    if (!present) return true;
    const char* shape = N == 3 ? "expected [x, y, z] of finite numbers" : "expected [x, y, z, w] of finite numbers";
    if (!it->is_array() || it->size() != N) return Fail(error, where + "." + key, shape);
    for (size_t i = 0; i < N; ++i) {
        const auto& v = (*it)[i];
        if (!v.is_number()) return Fail(error, where + "." + key, shape);
        const double d = v.get<double>();
        // Tested as a double before the cast, because converting a value beyond float's range is
        // undefined: 1e39 is refused here, the largest float being about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return Fail(error, where + "." + key, shape);
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool ReadRecord(const nlohmann::json& record, const std::string& where, TransformData& out, std::string* error) {
    if (!record.is_object()) return Fail(error, where, "expected an object");
    auto id = record.find("id");
    if (id == record.end()) return Fail(error, where, "a record needs an \"id\"");
    // True for signed and unsigned integers alike, but not for 1.0, which JSON parsing keeps as a
    // floating-point number.
    if (!id->is_number_integer()) return Fail(error, where + ".id", "expected a 32-bit integer");
    // Unsigned values are compared as uint64_t, because 18446744073709551615 read as int64_t would
    // turn into -1 and seem to fit.
    const bool fits = id->is_number_unsigned()
                          ? id->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                          : id->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                id->get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) return Fail(error, where + ".id", "expected a 32-bit integer");
    out.id = static_cast<int32_t>(id->get<int64_t>());
    if (!ReadString(record, "templateName", where, out.templateName, error) ||
        !ReadString(record, "templatePath", where, out.templatePath, error) ||
        !ReadString(record, "sceneObjectName", where, out.sceneObjectName, error))
        return false;
    float v3[3];
    float v4[4];
    bool present = false;
    if (!ReadFloats(record, "position", where, v3, present, error)) return false;
    if (present) out.position = engine::Vector3(v3[0], v3[1], v3[2]);
    if (!ReadFloats(record, "scale", where, v3, present, error)) return false;
    if (present) out.scale = engine::Vector3(v3[0], v3[1], v3[2]);
    if (!ReadFloats(record, "rotation", where, v4, present, error)) return false;
    if (present) {
        // The file stores x, y, z, w, so index 3 comes first. An input of [0, 0, 0, 2] has length
        // 2 and ends up as the identity, w = 1.
        const engine::Quaternion q(v4[3], v4[0], v4[1], v4[2]);  // glm takes w first
        const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
        // A zero quaternion is no rotation at all; anything else is normalised as templates are.
        if (!(length > 0.0f) || !std::isfinite(length))
            return Fail(error, where + ".rotation", "expected a quaternion of non-zero length");
        out.rotation = engine::Quaternion(q.w / length, q.x / length, q.y / length, q.z / length);
    }
    return true;
}

}  // namespace

// The base class gets an empty object for its fields, so the typed vector is the only copy of the
// data.
DeletedTransformData::DeletedTransformData(std::string name, std::vector<TransformData> records)
    : DataAsset(std::move(name), kClassName, nlohmann::json::object()), deletedTransforms_(std::move(records)) {}

std::optional<std::vector<TransformData>> DeletedTransformData::ReadRecords(const nlohmann::json& fields,
                                                                            std::string* error) {
    std::vector<TransformData> records;
    if (!fields.is_object()) {
        Fail(error, "fields", "expected an object");
        return std::nullopt;
    }
    auto list = fields.find("deletedTransforms");
    // No list at all is valid and gives an empty result, unlike nullopt, which means bad data.
    if (list == fields.end()) return records;
    if (!list->is_array()) {
        Fail(error, "deletedTransforms", "expected an array of records");
        return std::nullopt;
    }
    records.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        // A new record each turn, so values missing from one entry cannot be inherited from the
        // entry before it.
        TransformData record;
        if (!ReadRecord((*list)[i], "deletedTransforms[" + std::to_string(i) + "]", record, error)) return std::nullopt;
        records.push_back(std::move(record));
    }
    return records;
}

void DeletedTransformData::Register() {
    engine::DataAssetRegistry::Register(kClassName,
                                        [](const std::string& assetName, const nlohmann::json& fields,
                                           std::string* error) -> std::unique_ptr<engine::DataAsset> {
                                            auto records = ReadRecords(fields, error);
                                            // ReadRecords has already filled in the error text, so
                                            // null is all the registry needs.
                                            if (!records) return nullptr;
                                            return std::make_unique<DeletedTransformData>(assetName,
                                                                                          std::move(*records));
                                        });
}

}  // namespace kelm::scenes
