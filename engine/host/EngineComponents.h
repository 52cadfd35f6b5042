#pragma once
// Puts every host component type in the registry, so scene files, templates and Lua can
// name them before any code has touched the class.
namespace kelm::engine {

void RegisterEngineComponents();

}  // namespace kelm::engine
