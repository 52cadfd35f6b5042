#pragma once
// A component's serialized fields as a table of name -> setter, so each class lists its
// fields once and every read goes through SerializedValue's checks (a value of the wrong
// shape logs a warning and the field keeps its value).
//
//   static const FieldSetters<Camera> kFields{{"depth", Setter(&Camera::set_depth)}, ...};
//   bool Camera::SetSerializedField(name, value) {
//       return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
//   }
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/SerializedField.h"
#include "engine/math/Math.h"

namespace kelm::engine {

namespace detail {
template <typename T>
std::optional<T> ReadAs(const SerializedValue& v);
template <>
inline std::optional<bool> ReadAs<bool>(const SerializedValue& v) {
    return v.AsBool();
}
template <>
inline std::optional<int> ReadAs<int>(const SerializedValue& v) {
    return v.AsInt();
}
template <>
inline std::optional<float> ReadAs<float>(const SerializedValue& v) {
    return v.AsFloat();
}
template <>
inline std::optional<std::string> ReadAs<std::string>(const SerializedValue& v) {
    return v.AsString();
}
template <>
inline std::optional<Vector2> ReadAs<Vector2>(const SerializedValue& v) {
    return v.AsVector2();
}
template <>
inline std::optional<Vector3> ReadAs<Vector3>(const SerializedValue& v) {
    return v.AsVector3();
}
template <>
inline std::optional<Vector4> ReadAs<Vector4>(const SerializedValue& v) {
    return v.AsVector4();
}
template <>
inline std::optional<Color> ReadAs<Color>(const SerializedValue& v) {
    return v.AsColor();
}
// [x, y, width, height]
template <>
inline std::optional<Rect> ReadAs<Rect>(const SerializedValue& v) {
    auto r = v.AsVector4();
    if (!r) return std::nullopt;
    return Rect{r->x, r->y, r->z, r->w};
}
}  // namespace detail

template <typename C>
class FieldSetters {
public:
    using Set = std::function<void(C&, const SerializedValue&)>;

    FieldSetters(std::initializer_list<std::pair<std::string_view, Set>> fields) : fields_(fields) {}

    // False when C has no field of that name; otherwise the value was applied if it read.
    bool Apply(C& target, std::string_view name, const SerializedValue& value) const {
        for (const auto& [field, set] : fields_)
            if (field == name) {
                set(target, value);
                return true;
            }
        return false;
    }

private:
    std::vector<std::pair<std::string_view, Set>> fields_;
};

// A setter taking one value (by value or const reference) of a type SerializedValue reads.
template <typename C, typename Arg>
std::function<void(C&, const SerializedValue&)> Setter(void (C::*set)(Arg)) {
    using T = std::remove_cvref_t<Arg>;
    return [set](C& target, const SerializedValue& value) {
        if (auto v = detail::ReadAs<T>(value)) (target.*set)(*v);
    };
}

// A member without a setter, reached through `at` (a callable giving a reference to it):
//   Into<ParticleSystem>([](ParticleSystem& p) -> float& { return p.main_.duration; })
template <typename C, typename At>
std::function<void(C&, const SerializedValue&)> Into(At at) {
    using T = std::remove_cvref_t<std::invoke_result_t<At, C&>>;
    return [at](C& target, const SerializedValue& value) {
        if (auto v = detail::ReadAs<T>(value)) at(target) = *v;
    };
}

// An enum field written as one of its names, in the enum's order: {"Skybox", "SolidColor", ...}.
template <typename C, typename E>
std::function<void(C&, const SerializedValue&)> EnumSetter(void (C::*set)(E), std::vector<std::string> names) {
    return [set, names = std::move(names)](C& target, const SerializedValue& value) {
        auto text = value.AsString();
        if (!text) return;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == *text) {
                (target.*set)(static_cast<E>(i));
                return;
            }
        std::string known;
        for (const auto& n : names) known += (known.empty() ? "" : ", ") + n;
        value.Warn("unknown value \"" + *text + "\"; expected one of " + known);
    };
}

}  // namespace kelm::engine
