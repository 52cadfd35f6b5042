#pragma once
// Draws a particle system's particles. The host simulates no particles, so it covers a box
// set in the object's local space, which places it for the cameras.
#include <optional>

#include "engine/render/Renderer.h"

namespace kelm::engine {

class ParticleSystemRenderer : public Renderer {
    KELM_COMPONENT(ParticleSystemRenderer, Renderer)
public:
    // Local-space box the particles fill; a unit cube around the origin by default.
    const Bounds& localBounds() const { return localBounds_; }
    void set_localBounds(const Bounds& b) { localBounds_ = b; }

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

protected:
    std::optional<Bounds> DrawnBounds() const override;

private:
    void CopyFrom(const ParticleSystemRenderer& source, const CloneMap&) { localBounds_ = source.localBounds_; }

    Bounds localBounds_{Vector3Zero(), Vector3One()};
};

}  // namespace kelm::engine
