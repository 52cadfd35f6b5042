/*
 * Take records each material instance it causes a renderer to make, along with the shared material
 * it replaced, and ReleaseAll uses those records to undo the swap.
 */
#include "world/MaterialInstances.h"

#include "engine/core/World.h"

namespace kelm::world {

using engine::Material;

Material* MaterialInstances::Take(engine::Renderer* renderer) {
    if (engine::IsNull(renderer)) return nullptr;
    // Must be read before material(), which may put a new instance in its place. On a second Take
    // both calls give the same instance, so it is not recorded twice.
    Material* before = renderer->sharedMaterial();
    Material* instance = renderer->material();
    if (!instance || instance == before) return instance;  // none, or an instance made elsewhere
    taken_.push_back(
        {engine::Ref<engine::Renderer>(renderer), engine::Ref<Material>(instance), engine::Ref<Material>(before)});
    return instance;
}

void MaterialInstances::ReleaseAll() {
    std::vector<Taken> taken;
    // Emptying the member first means a repeated call, such as the destructor's, finds nothing
    // left to release.
    taken.swap(taken_);
    for (Taken& t : taken) {
        Material* instance = t.instance.Get();
        if (!instance) continue;  // gone with its renderer
        if (engine::Renderer* r = t.renderer.Get(); r && r->sharedMaterial() == instance)
            r->set_sharedMaterial(t.shared.Get());
        if (engine::World* world = engine::World::CurrentOrNull()) world->DestroyImmediate(instance);
    }
}

}  // namespace kelm::world
