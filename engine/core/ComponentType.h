#pragma once
// Runtime type record of a component class: its class name, its base type and a
// factory, kept in a registry so templates, scenes and Lua can name the class.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kelm::engine {

class CloneMap;
class Component;

struct ComponentType {
    std::string name;
    const ComponentType* base = nullptr;
    // Empty for abstract classes and classes without a default constructor.
    std::function<std::unique_ptr<Component>()> factory;
    // Copies the fields this class itself declares (not its bases') from a live component
    // onto a fresh one of the same class, for cloning objects. A class gets one by declaring
    // `void CopyFrom(const Class& source, const CloneMap& map)`; empty when it does not, and
    // then its objects cannot be cloned.
    std::function<void(const Component& source, Component& copy, const CloneMap& map)> copy;

    // True when this type is `other` or derives from it.
    bool IsA(const ComponentType& other) const;

    template <typename T, typename Base>
    static ComponentType Make(std::string_view className);
};

class ComponentRegistry {
public:
    // Adds the type under its class name; a second type with a taken name is refused with an error log.
    static void Register(const ComponentType& type);
    static const ComponentType* Find(std::string_view name);
    static std::vector<std::string> Names();
};

template <typename T, typename Base>
ComponentType ComponentType::Make(std::string_view className) {
    ComponentType t;
    t.name = std::string(className);
    if constexpr (!std::is_same_v<T, Base>) t.base = &Base::StaticType();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t.factory = [] { return std::unique_ptr<Component>(new T()); };
    // Only a CopyFrom that T declares itself: an inherited one would skip T's own fields.
    if constexpr (requires { static_cast<void (T::*)(const T&, const CloneMap&)>(&T::CopyFrom); })
        t.copy = [](const Component& source, Component& copy, const CloneMap& map) {
            static_cast<T&>(copy).CopyFrom(static_cast<const T&>(source), map);
        };
    return t;
}

}  // namespace kelm::engine

// Declares the runtime type of a component class. Put it first in the class body.
#define KELM_COMPONENT(Class, Base)                                                                            \
public:                                                                                                        \
    static const ::kelm::engine::ComponentType& StaticType() {                                                 \
        static const ::kelm::engine::ComponentType* type = [] {                                                \
            static ::kelm::engine::ComponentType t = ::kelm::engine::ComponentType::Make<Class, Base>(#Class); \
            ::kelm::engine::ComponentRegistry::Register(t);                                                    \
            return &t;                                                                                         \
        }();                                                                                                   \
        return *type;                                                                                          \
    }                                                                                                          \
    const ::kelm::engine::ComponentType& GetType() const override { return StaticType(); }                     \
                                                                                                               \
private:                                                                                                       \
    friend struct ::kelm::engine::ComponentType;
