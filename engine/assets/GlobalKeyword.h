#pragma once
// A global shader keyword as a value, switched with Shader::SetKeyword.
#include <string>

namespace kelm::engine {

class GlobalKeyword {
public:
    GlobalKeyword() = default;
    static GlobalKeyword Create(std::string name) { return GlobalKeyword(std::move(name)); }

    const std::string& name() const { return name_; }

private:
    explicit GlobalKeyword(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace kelm::engine
