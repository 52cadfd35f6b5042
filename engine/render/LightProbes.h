#pragma once
// A baked light-probe set: probe positions, the tetrahedral cells between them and one
// spherical-harmonics set per probe. Scenes point at one through LightmapSettings.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/object/Object.h"
#include "engine/render/SphericalHarmonicsL2.h"

namespace kelm::engine {

class LightProbes : public Object {
public:
    // Every probe starts with cleared coefficients. A negative cell count is read as 0.
    LightProbes(std::vector<Vector3> positions, int cellCount, std::string name = "");

    const std::string& name() const { return name_; }
    int count() const { return static_cast<int>(positions_.size()); }
    int cellCount() const { return cellCount_; }
    const std::vector<Vector3>& positions() const { return positions_; }

    const std::vector<SphericalHarmonicsL2>& bakedProbes() const { return baked_; }
    // Refused (warning, false) unless there is one set per probe.
    bool set_bakedProbes(std::vector<SphericalHarmonicsL2> probes);

    // A new object with the same positions, cells and coefficients, as object duplication gives.
    std::unique_ptr<LightProbes> Duplicate() const;

private:
    std::string name_;
    std::vector<Vector3> positions_;
    int cellCount_;
    std::vector<SphericalHarmonicsL2> baked_;
};

}  // namespace kelm::engine
