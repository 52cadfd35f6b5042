/*
 * Holds probe positions with a parallel list of coefficient sets, and builds such an asset from a
 * JSON bundle entry. The list lengths must match, so the constructor sizes the coefficients from
 * the positions and both setters refuse input that would not fit. The loader checks positions and
 * cell count first, constructs the object, then fills its coefficients in place.
 */
#include "engine/render/LightProbes.h"

#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

// Registers the loader during static initialisation. The comma expression yields true just to give
// the constant a value.
[[maybe_unused]] const bool kFactoryRegistered =
    (AssetBundle::RegisterAssetFactory(AssetKind::LightProbes, &LightProbes::FromBundleEntry), true);

// The array must have exactly `count` entries. On failure, earlier entries of `out` may already be
// written, so callers discard the target.
bool ReadFloats(const nlohmann::json& v, size_t count, float* out) {
    if (!v.is_array() || v.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!v[i].is_number()) return false;
        const double d = v[i].get<double>();
        // The limit sits just under the largest float (about 3.4028e38), so the cast below cannot
        // turn a finite double into infinity.
        if (!std::isfinite(d) || std::fabs(d) > 3.4e38) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

}  // namespace

// The coefficient count comes from the member, as the parameter has already been moved from. This
// relies on positions_ being declared before baked_.
LightProbes::LightProbes(std::vector<Vector3> positions, int cellCount, std::string name)
    : Asset(std::move(name), AssetKind::LightProbes),
      positions_(std::move(positions)),
      cellCount_(std::max(cellCount, 0)),
      baked_(positions_.size()) {}

bool LightProbes::set_bakedProbes(std::vector<SphericalHarmonicsL2> probes) {
    if (probes.size() != positions_.size()) {
        Log::WarningF("LightProbes '{0}': {1} coefficient sets for {2} probes; kept the old ones", name(),
                      probes.size(), positions_.size());
        return false;
    }
    // Replaces the vector's storage, so a span taken earlier from bakedProbesForWrite must not be
    // used afterwards.
    baked_ = std::move(probes);
    return true;
}

bool LightProbes::SetBakedProbe(int index, const SphericalHarmonicsL2& sh) {
    if (index < 0 || index >= count()) {
        Log::WarningF("LightProbes '{0}': no probe {1} of {2}; nothing set", name(), index, count());
        return false;
    }
    baked_[static_cast<size_t>(index)] = sh;
    return true;
}

std::unique_ptr<LightProbes> LightProbes::Duplicate() const {
    auto copy = std::make_unique<LightProbes>(positions_, cellCount_, name());
    // The constructor gave the copy cleared sets; these replace them, one per position as before.
    copy->baked_ = baked_;
    return copy;
}

void LightProbes::ReleaseContents() {
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<Vector3>().swap(positions_);
    std::vector<SphericalHarmonicsL2>().swap(baked_);
    cellCount_ = 0;
}

std::unique_ptr<Asset> LightProbes::FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                    std::string* error) {
    // With exceptions turned off, malformed text gives a discarded value, which is tested next.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        *error = "not a JSON object";
        return nullptr;
    }
    auto pos = json.find("positions");
    // The size is checked before the vector below is allocated, so an oversized list costs no
    // further memory.
    if (pos == json.end() || !pos->is_array() || pos->size() > kMaxProbes) {
        *error = "\"positions\" must be a list of at most " + std::to_string(kMaxProbes) + " [x, y, z] points";
        return nullptr;
    }
    std::vector<Vector3> positions(pos->size());
    for (size_t i = 0; i < pos->size(); ++i)
        if (!ReadFloats((*pos)[i], 3, glm::value_ptr(positions[i]))) {
            *error = "positions[" + std::to_string(i) + "] must be [x, y, z] of finite numbers";
            return nullptr;
        }
    int cellCount = 0;
    if (auto c = json.find("cellCount"); c != json.end()) {
        if (!c->is_number_integer() || c->get<int64_t>() < 0 || c->get<int64_t>() > INT32_MAX) {
            *error = "\"cellCount\" must be a non-negative 32-bit integer";
            return nullptr;
        }
        cellCount = static_cast<int>(c->get<int64_t>());
    }
    auto probes = std::make_unique<LightProbes>(std::move(positions), cellCount, std::string(assetName));
    if (auto co = json.find("coefficients"); co != json.end()) {
        // Compares with the object's own positions, because the local vector was moved into it.
        // Three positions need exactly three sets.
        if (!co->is_array() || co->size() != probes->positions_.size()) {
            *error = "\"coefficients\" must hold one set per probe (" + std::to_string(probes->positions_.size()) + ")";
            return nullptr;
        }
        // Writes straight into the new object. A bad set returns null, and the half-filled object
        // is destroyed with its unique_ptr.
        for (size_t i = 0; i < co->size(); ++i)
            if (!ReadFloats((*co)[i], SphericalHarmonicsL2::kValueCount, probes->baked_[i].data())) {
                *error = "coefficients[" + std::to_string(i) + "] must be 27 finite numbers";
                return nullptr;
            }
    }
    (void)bundle;
    return probes;
}

}  // namespace kelm::engine
