#pragma once
// One field value from a template or scene, handed to Component::SetSerializedField.
//
// Every read returns nullopt after logging a warning that names the field when the value
// has the wrong shape; the component then leaves its field as it was. A JSON null reads
// as nullopt for plain values and as a null pointer for references and assets.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

// What the ids of a document stand for in the tree built from it.
struct SerializedRefTable {
    std::unordered_map<int64_t, Ref<GameObject>> objects;
    std::unordered_map<int64_t, Ref<Component>> components;
    // Every id the document declares, also those whose component could not be created.
    const std::unordered_set<int64_t>* declared = nullptr;
};

class SerializedValue {
public:
    // `where` prefixes every warning, e.g. "template coin.template: field speed on Mover".
    SerializedValue(const nlohmann::json& value, const SerializedRefTable* refs, std::string where)
        : value_(&value), refs_(refs), where_(std::move(where)) {}

    bool IsNull() const;
    // {"$ref": id}
    bool IsRef() const;
    // {"$asset": [bundle, kind, name]}
    bool IsAsset() const;

    std::optional<bool> AsBool() const;
    // Integers only; refused outside the range of int.
    std::optional<int> AsInt() const;
    // Any number within the range of float.
    std::optional<float> AsFloat() const;
    std::optional<std::string> AsString() const;
    // [x, y], [x, y, z], [x, y, z, w]
    std::optional<Vector2> AsVector2() const;
    std::optional<Vector3> AsVector3() const;
    std::optional<Vector4> AsVector4() const;
    // [r, g, b] or [r, g, b, a]; alpha defaults to 1.
    std::optional<Color> AsColor() const;
    // [x, y, z, w], as written.
    std::optional<Quaternion> AsQuaternion() const;
    // The elements, each read with the same calls; their warnings name the index.
    std::optional<std::vector<SerializedValue>> AsArray() const;
    // A key of an object value, read with the same calls and the same references; nullopt
    // when the key is absent, and (after a warning) when the value is not an object.
    std::optional<SerializedValue> Member(std::string_view key) const;
    // {"keys": [{"time": t, "value": v, "inTangent": a, "outTangent": b}, ...],
    //  "preWrapMode": "clamp", "postWrapMode": "loop"} (docs/content-format.md).
    std::optional<AnimationCurve> AsAnimationCurve() const;

    // {"$ref": id} to a node gives its object, to a component that component's object.
    std::optional<GameObject*> AsObject() const;
    // {"$ref": id} to a component of type T, or to a node holding one (its first).
    template <typename T>
    std::optional<T*> AsComponent() const;
    // {"$asset": [bundle, kind, name]}, resolved among the loaded bundles.
    template <typename T>
    std::optional<T*> AsAsset() const;

    // The raw value, for shapes the typed reads do not cover.
    const nlohmann::json& json() const { return *value_; }
    const std::string& where() const { return where_; }
    // Logs "<where>: <problem>" at warning level.
    void Warn(std::string_view problem) const;

private:
    // Null pointer for a JSON null; nullopt (after a warning) when the reference cannot be used.
    std::optional<Object*> ResolveRefTarget() const;
    std::optional<Asset*> ResolveAssetTarget() const;
    template <size_t N>
    bool ReadFloats(float (&out)[N], size_t minCount, const char* shape) const;

    const nlohmann::json* value_;
    const SerializedRefTable* refs_;
    std::string where_;
};

template <typename T>
std::optional<T*> SerializedValue::AsComponent() const {
    auto target = ResolveRefTarget();
    if (!target) return std::nullopt;
    if (!*target) return static_cast<T*>(nullptr);
    if (auto* c = dynamic_cast<Component*>(*target)) {
        if (auto* t = dynamic_cast<T*>(c)) return t;
        Warn("the referenced component is a " + c->GetType().name + ", not a " + T::StaticType().name);
        return std::nullopt;
    }
    auto* go = dynamic_cast<GameObject*>(*target);  // the only other kind of target
    if (!go) return std::nullopt;
    if (T* t = go->GetComponent<T>()) return t;
    Warn("the referenced object '" + go->name() + "' has no " + T::StaticType().name);
    return std::nullopt;
}

template <typename T>
std::optional<T*> SerializedValue::AsAsset() const {
    auto asset = ResolveAssetTarget();
    if (!asset) return std::nullopt;
    if (!*asset) return static_cast<T*>(nullptr);
    if (auto* t = dynamic_cast<T*>(*asset)) return t;
    Warn("the asset " + (*asset)->name() + " (" + AssetKindName((*asset)->kind()) +
         ") is not of the type this field holds");
    return std::nullopt;
}

}  // namespace kelm::engine
