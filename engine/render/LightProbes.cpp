#include "engine/render/LightProbes.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace kelm::engine {

LightProbes::LightProbes(std::vector<Vector3> positions, int cellCount, std::string name)
    : name_(std::move(name)),
      positions_(std::move(positions)),
      cellCount_(std::max(cellCount, 0)),
      baked_(positions_.size()) {}

bool LightProbes::set_bakedProbes(std::vector<SphericalHarmonicsL2> probes) {
    if (probes.size() != positions_.size()) {
        Log::WarningF("LightProbes '{0}': {1} coefficient sets for {2} probes; kept the old ones", name_, probes.size(),
                      positions_.size());
        return false;
    }
    baked_ = std::move(probes);
    return true;
}

std::unique_ptr<LightProbes> LightProbes::Duplicate() const {
    auto copy = std::make_unique<LightProbes>(positions_, cellCount_, name_);
    copy->baked_ = baked_;
    return copy;
}

}  // namespace kelm::engine
