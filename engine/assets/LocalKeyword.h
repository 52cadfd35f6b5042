#pragma once
// A keyword of one shader, as a value to switch on materials of it. Materials keep their
// keywords by name, so a keyword made for one shader switches the keyword of that name on
// any material.
#include <string>

namespace kelm::engine {

class Shader;

class LocalKeyword {
public:
    LocalKeyword() = default;
    // For a null shader the keyword has no shader name but still switches by name.
    LocalKeyword(const Shader* shader, std::string name);

    const std::string& name() const { return name_; }
    // The shader it was made for.
    const std::string& shaderName() const { return shaderName_; }
    bool isValid() const { return !name_.empty(); }

private:
    std::string shaderName_;
    std::string name_;
};

}  // namespace kelm::engine
