#include "engine/assets/SerializedField.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/assets/AssetResolver.h"
#include "engine/assets/CurveJson.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

// Short and flat: values can be nested arbitrarily deep, and dump() recurses.
std::string Describe(const nlohmann::json& v) {
    if (v.is_array()) return "an array of " + std::to_string(v.size()) + " values";
    if (v.is_object()) return "an object with " + std::to_string(v.size()) + " keys";
    std::string text = v.dump();
    if (text.size() > 64) text = text.substr(0, 61) + "...";
    return text;
}

std::string Got(const nlohmann::json& v) { return "got " + Describe(v); }

bool IsSingleKeyObject(const nlohmann::json& v, const char* key) {
    return v.is_object() && v.size() == 1 && v.contains(key);
}

std::optional<float> ToFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace

void SerializedValue::Warn(std::string_view problem) const { Log::WarningF("{0}: {1}", where_, problem); }

bool SerializedValue::IsNull() const { return value_->is_null(); }
bool SerializedValue::IsRef() const { return IsSingleKeyObject(*value_, "$ref"); }
bool SerializedValue::IsAsset() const { return IsSingleKeyObject(*value_, "$asset"); }

std::optional<bool> SerializedValue::AsBool() const {
    if (value_->is_boolean()) return value_->get<bool>();
    Warn("expected true or false, " + Got(*value_));
    return std::nullopt;
}

std::optional<int> SerializedValue::AsInt() const {
    if (!value_->is_number_integer()) {
        Warn("expected an integer, " + Got(*value_));
        return std::nullopt;
    }
    if (value_->is_number_unsigned()) {
        auto u = value_->get<uint64_t>();
        if (u <= static_cast<uint64_t>(INT_MAX)) return static_cast<int>(u);
    } else {
        auto i = value_->get<int64_t>();
        if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
    }
    Warn("the integer " + Describe(*value_) + " is out of range");
    return std::nullopt;
}

std::optional<float> SerializedValue::AsFloat() const {
    if (auto f = ToFloat(*value_)) return f;
    Warn(value_->is_number() ? "the number " + Describe(*value_) + " is out of range"
                             : "expected a number, " + Got(*value_));
    return std::nullopt;
}

std::optional<std::string> SerializedValue::AsString() const {
    if (value_->is_string()) return value_->get<std::string>();
    Warn("expected a string, " + Got(*value_));
    return std::nullopt;
}

template <size_t N>
bool SerializedValue::ReadFloats(float (&out)[N], size_t minCount, const char* shape) const {
    bool ok = value_->is_array() && value_->size() >= minCount && value_->size() <= N;
    for (size_t i = 0; ok && i < value_->size(); ++i) {
        auto f = ToFloat((*value_)[i]);
        if (f)
            out[i] = *f;
        else
            ok = false;
    }
    if (!ok) Warn(std::string("expected ") + shape + " of numbers, " + Got(*value_));
    return ok;
}

std::optional<Vector2> SerializedValue::AsVector2() const {
    float f[2];
    if (!ReadFloats(f, 2, "[x, y]")) return std::nullopt;
    return Vector2(f[0], f[1]);
}

std::optional<Vector3> SerializedValue::AsVector3() const {
    float f[3];
    if (!ReadFloats(f, 3, "[x, y, z]")) return std::nullopt;
    return Vector3(f[0], f[1], f[2]);
}

std::optional<Vector4> SerializedValue::AsVector4() const {
    float f[4];
    if (!ReadFloats(f, 4, "[x, y, z, w]")) return std::nullopt;
    return Vector4(f[0], f[1], f[2], f[3]);
}

std::optional<Color> SerializedValue::AsColor() const {
    float f[4] = {0, 0, 0, 1};
    if (!ReadFloats(f, 3, "[r, g, b] or [r, g, b, a]")) return std::nullopt;
    return Color{f[0], f[1], f[2], f[3]};
}

std::optional<Quaternion> SerializedValue::AsQuaternion() const {
    float f[4];
    if (!ReadFloats(f, 4, "[x, y, z, w]")) return std::nullopt;
    return Quaternion(f[3], f[0], f[1], f[2]);  // glm takes w first
}

std::optional<std::vector<SerializedValue>> SerializedValue::AsArray() const {
    if (!value_->is_array()) {
        Warn("expected an array, " + Got(*value_));
        return std::nullopt;
    }
    std::vector<SerializedValue> out;
    out.reserve(value_->size());
    for (size_t i = 0; i < value_->size(); ++i)
        out.emplace_back((*value_)[i], refs_, where_ + "[" + std::to_string(i) + "]");
    return out;
}

std::optional<SerializedValue> SerializedValue::Member(std::string_view key) const {
    if (!value_->is_object()) {
        Warn("expected an object, " + Got(*value_));
        return std::nullopt;
    }
    auto it = value_->find(key);
    if (it == value_->end()) return std::nullopt;
    return SerializedValue(*it, refs_, where_ + "." + std::string(key));
}

std::optional<AnimationCurve> SerializedValue::AsAnimationCurve() const {
    std::string error;
    if (auto curve = ReadAnimationCurve(*value_, &error)) return curve;
    Warn(error);
    return std::nullopt;
}

std::optional<GameObject*> SerializedValue::AsObject() const {
    auto target = ResolveRefTarget();
    if (!target) return std::nullopt;
    if (!*target) return static_cast<GameObject*>(nullptr);
    if (auto* c = dynamic_cast<Component*>(*target)) return c->gameObject();
    return dynamic_cast<GameObject*>(*target);
}

std::optional<Object*> SerializedValue::ResolveRefTarget() const {
    if (IsNull()) return static_cast<Object*>(nullptr);
    auto idIt = IsRef() ? value_->find("$ref") : value_->end();
    if (idIt == value_->end() || !idIt->is_number_integer()) {
        Warn("expected a reference {\"$ref\": id} or null, " + Got(IsRef() ? *idIt : *value_));
        return std::nullopt;
    }
    const auto& idValue = *idIt;
    if (idValue.is_number_unsigned() && idValue.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        Warn("no node or component with id " + idValue.dump() + " in this document");
        return std::nullopt;
    }
    int64_t id = idValue.get<int64_t>();
    if (!refs_) {
        Warn("references cannot be resolved outside a template or scene being built");
        return std::nullopt;
    }
    if (auto it = refs_->objects.find(id); it != refs_->objects.end()) {
        if (GameObject* go = it->second.Get()) return go;
        Warn("the object with id " + std::to_string(id) + " was destroyed");
        return std::nullopt;
    }
    if (auto it = refs_->components.find(id); it != refs_->components.end()) {
        if (Component* c = it->second.Get()) return c;
        Warn("the component with id " + std::to_string(id) + " was destroyed");
        return std::nullopt;
    }
    if (refs_->declared && refs_->declared->count(id)) {
        Warn("the component with id " + std::to_string(id) + " was not created");
        return std::nullopt;
    }
    Warn("no node or component with id " + std::to_string(id) + " in this document");
    return std::nullopt;
}

std::optional<Asset*> SerializedValue::ResolveAssetTarget() const {
    if (IsNull()) return static_cast<Asset*>(nullptr);
    const nlohmann::json* triple = IsAsset() ? &*value_->find("$asset") : nullptr;
    bool ok = triple && triple->is_array() && triple->size() == 3;
    for (size_t i = 0; ok && i < 3; ++i)
        ok = (*triple)[i].is_string() && !(*triple)[i].get_ref<const std::string&>().empty();
    if (!ok) {
        Warn("expected an asset reference {\"$asset\": [bundle, kind, name]} or null, " +
             Got(triple ? *triple : *value_));
        return std::nullopt;
    }
    const auto& bundle = (*triple)[0].get_ref<const std::string&>();
    const auto& kindName = (*triple)[1].get_ref<const std::string&>();
    const auto& name = (*triple)[2].get_ref<const std::string&>();
    auto kind = ParseAssetKind(kindName);
    if (!kind) {
        Warn("unknown asset kind '" + kindName + "'");
        return std::nullopt;
    }
    if (Asset* asset = ResolveAsset(bundle, *kind, name)) return asset;
    Warn("the asset " + BundleEntryName(*kind, name) + " of bundle " + bundle + " cannot be loaded");
    return std::nullopt;
}

}  // namespace kelm::engine
