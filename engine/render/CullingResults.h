#pragma once
// What one camera sees in a frame: the renderers that are active, enabled, on a layer of its
// culling mask and inside its view.
#include <vector>

#include "engine/object/Ref.h"

namespace kelm::engine {

class Camera;
class Renderer;

class CullingResults {
public:
    CullingResults() = default;
    static CullingResults Cull(const Camera& camera);

    // Those still alive, in hierarchy order.
    std::vector<Renderer*> visibleRenderers() const;
    bool Contains(const Renderer* renderer) const;

private:
    std::vector<Ref<Renderer>> visible_;
};

}  // namespace kelm::engine
