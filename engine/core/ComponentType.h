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

class Component;

struct ComponentType {
    std::string name;
    const ComponentType* base = nullptr;
    // Empty for abstract classes and classes without a default constructor.
    std::function<std::unique_ptr<Component>()> factory;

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
private:
