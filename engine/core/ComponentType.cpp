/*
 * Keeps the registry of component classes by name and answers whether one type derives from
 * another. It stores pointers, so a registered record must live as long as the registry is used.
 */
#include "engine/core/ComponentType.h"

#include <map>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {
std::map<std::string, const ComponentType*, std::less<>>& Table() {
    // Built on first use, so registration works even during static initialization.
    static std::map<std::string, const ComponentType*, std::less<>> table;
    return table;
}
}  // namespace

bool ComponentType::IsA(const ComponentType& other) const {
    // Types are compared by address, not by name.
    for (const ComponentType* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

void ComponentRegistry::Register(const ComponentType& type) {
    auto [it, inserted] = Table().emplace(type.name, &type);
    if (!inserted && it->second != &type) Log::ErrorF("component class name registered twice: {0}", type.name);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [n, t] : Table()) names.push_back(n);
    return names;
}

}  // namespace kelm::engine
