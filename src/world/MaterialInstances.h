#pragma once
// The material instances a component takes from renderers, freed with that component: each
// renderer still drawing with one gets back the shared material the instance was copied
// from, then the instance is destroyed.
#include <vector>

#include "engine/assets/Material.h"
#include "engine/object/Ref.h"
#include "engine/render/Renderer.h"

namespace kelm::world {

class MaterialInstances {
public:
    MaterialInstances() = default;
    MaterialInstances(const MaterialInstances&) = delete;
    MaterialInstances& operator=(const MaterialInstances&) = delete;
    ~MaterialInstances() { ReleaseAll(); }

    // The renderer's own instance of its first material, made on first use; null when the
    // renderer is null or has no material. Instances made here are kept for ReleaseAll; one
    // the renderer had before belongs to whoever made it.
    engine::Material* Take(engine::Renderer* renderer);
    void ReleaseAll();

private:
    struct Taken {
        engine::Ref<engine::Renderer> renderer;
        engine::Ref<engine::Material> instance;
        engine::Ref<engine::Material> shared;
    };
    std::vector<Taken> taken_;
};

}  // namespace kelm::world
