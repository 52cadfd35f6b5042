#pragma once
// Draws a mesh on its object's transform. The host keeps no mesh data, only the box the
// mesh covers in local space, which places the renderer for the cameras.
#include <optional>

#include "engine/render/Renderer.h"

namespace kelm::engine {

class MeshRenderer : public Renderer {
    KELM_COMPONENT(MeshRenderer, Renderer)
public:
    // Local-space box of the mesh; a unit cube around the origin by default.
    const Bounds& meshBounds() const { return meshBounds_; }
    void set_meshBounds(const Bounds& b) { meshBounds_ = b; }

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

protected:
    std::optional<Bounds> DrawnBounds() const override;

private:
    void CopyFrom(const MeshRenderer& source, const CloneMap&) { meshBounds_ = source.meshBounds_; }

    Bounds meshBounds_{Vector3Zero(), Vector3One()};
};

}  // namespace kelm::engine
