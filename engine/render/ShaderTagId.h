#pragma once
// Names a kind of shader pass; a renderer list draws the passes whose "LightMode" tag has
// this value.
#include <string>

namespace kelm::engine {

struct ShaderTagId {
    std::string name;

    friend bool operator==(const ShaderTagId&, const ShaderTagId&) = default;
};

}  // namespace kelm::engine
