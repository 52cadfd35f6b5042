#pragma once
// One baked renderer of a scene root: which renderer or terrain it is, the index of its light
// map among the root's own light maps, and its light-map scale and offset.
#include <string>

#include "engine/math/Math.h"
#include "engine/object/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"

namespace kelm::scenes {

struct RendererInfo {
    engine::Ref<engine::Terrain> terrain;
    engine::Ref<engine::Renderer> renderer;
    std::string rendererName;
    int lightmapIndex = -1;  // negative: unlit, never rebased
    engine::Vector4 lightmapOffsetScale{1.0f, 1.0f, 0.0f, 0.0f};
};

}  // namespace kelm::scenes
