#pragma once
// One item record of a scene: which template to instantiate, under what name, and where below
// the scene's root.
#include <cstdint>
#include <string>

#include "engine/math/Math.h"

namespace kelm::scenes {

struct TransformData {
    int32_t id = 0;  // a later record with the same id replaces an earlier one
    std::string templateName;
    // "Assets/BundleResources/" + the template's asset path, extension included.
    std::string templatePath;
    std::string sceneObjectName;
    engine::Vector3 position{0.0f, 0.0f, 0.0f};  // local, below the root
    engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vector3 scale{1.0f, 1.0f, 1.0f};
};

}  // namespace kelm::scenes
