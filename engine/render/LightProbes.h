#pragma once
// A baked light-probe set: probe positions, the tetrahedral cells between them and one
// spherical-harmonics set per probe. Scenes point at one through LightmapSettings.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AssetBundle.h"
#include "engine/math/Math.h"
#include "engine/render/SphericalHarmonicsL2.h"

namespace kelm::engine {

class LightProbes : public Asset {
public:
    // More probes than this in a bundle entry refuse it.
    static constexpr size_t kMaxProbes = 1'000'000;

    // Every probe starts with cleared coefficients. A negative cell count is read as 0.
    LightProbes(std::vector<Vector3> positions, int cellCount, std::string name = "");

    int count() const { return static_cast<int>(positions_.size()); }
    int cellCount() const { return cellCount_; }
    const std::vector<Vector3>& positions() const { return positions_; }

    const std::vector<SphericalHarmonicsL2>& bakedProbes() const { return baked_; }
    // Refused (warning, false) unless there is one set per probe.
    bool set_bakedProbes(std::vector<SphericalHarmonicsL2> probes);
    // The sets to write in place, one per probe; nothing is allocated.
    std::span<SphericalHarmonicsL2> bakedProbesForWrite() { return baked_; }
    // One probe's set, in place; false with a warning for an index outside 0..count-1.
    bool SetBakedProbe(int index, const SphericalHarmonicsL2& sh);

    // A new object with the same name, positions, cells and coefficients, as object
    // duplication gives; made at run time.
    std::unique_ptr<LightProbes> Duplicate() const;

    // Bundle entry "lightprobes/<name>":
    //   {"positions": [[x, y, z], ...], "cellCount": 4,
    //    "coefficients": [[27 numbers: r0..r8, g0..g8, b0..b8], ...]}
    // "positions" is required; "cellCount" defaults to 0; "coefficients", when given, has one
    // set per probe (cleared sets when absent). Every number finite.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

private:
    void ReleaseContents() override;

    std::vector<Vector3> positions_;
    int cellCount_;
    std::vector<SphericalHarmonicsL2> baked_;
};

}  // namespace kelm::engine
