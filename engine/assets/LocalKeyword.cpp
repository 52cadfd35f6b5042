/*
 * Builds the keyword from a copy of the shader's name, keeping no pointer.
 */
#include "engine/assets/LocalKeyword.h"

#include "engine/assets/Shader.h"

namespace kelm::engine {

LocalKeyword::LocalKeyword(const Shader* shader, std::string name)
    : shaderName_(IsNull(shader) ? std::string() : shader->name()), name_(std::move(name)) {}

}  // namespace kelm::engine
