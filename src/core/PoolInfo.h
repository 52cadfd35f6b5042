#pragma once
// Serialisable description of a scene-object pool.
#include <memory>
#include <string>

#include "engine/core/ObjectTemplate.h"

namespace kelm::core {

struct PoolInfo {
    std::string poolName;
    std::shared_ptr<const engine::ObjectTemplate> template_;  // "template" is reserved in C++
    int poolSize = 0;
    bool fixedSize = false;
};

}  // namespace kelm::core
