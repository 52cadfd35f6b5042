/*
 * Drives the overlay material of a sprite. The material instance is taken on first need, in Awake
 * or in a later call, and cached in mat; size and type changes are then written to it until
 * OnDestroy releases it.
 */
#include "world/AreaMap.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"

namespace kelm::world {

using engine::Color;
using engine::Material;

const std::vector<Color>& AreaMap::Palette() {
    static const std::vector<Color> palette = {
        {0.58f, 0.65f, 0.69f, 1}, {0.39f, 0.60f, 0.85f, 1}, {0.60f, 0.85f, 0.39f, 1},
        {0.85f, 0.84f, 0.39f, 1}, {0.85f, 0.65f, 0.39f, 1}, {0.85f, 0.51f, 0.39f, 1},
        {0.66f, 0.39f, 0.85f, 1}, {1.00f, 0.47f, 0.90f, 1}, {0.39f, 0.85f, 0.78f, 1},
    };
    return palette;
}

// The palette is uploaded only when the instance is taken, so a later change to tempColor does not
// reach the material by itself.
Material* AreaMap::TakeMaterial(std::string* why) {
    if (Material* m = mat.Get()) return m;
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    if (!renderer) {
        *why = "AreaMap on " + name() + ": the object has no SpriteRenderer";
        return nullptr;
    }
    Material* m = instances_.Take(renderer);
    if (!m) {
        *why = "AreaMap on " + name() + ": its SpriteRenderer has no material";
        return nullptr;
    }
    m->SetColorArray("_ColorType", tempColor);
    mat = engine::Ref<Material>(m);
    return m;
}

Material* AreaMap::RequireMaterial(std::string_view what) {
    std::string why;
    if (Material* m = TakeMaterial(&why)) return m;
    const std::string text = std::string(what) + ": " + why;
    engine::Log::Error(text);
    throw std::runtime_error(text);
}

// A failure is only logged, which leaves the later calls free to try again once a renderer and
// material exist.
void AreaMap::Awake() {
    std::string why;
    if (!TakeMaterial(&why)) engine::Log::Error(why);
}

void AreaMap::UpdateAreaSize(float size) {
    // Fetched first, so that a failure leaves size and scale untouched.
    Material* m = RequireMaterial("AreaMap.UpdateAreaSize");
    curSize = size > kMinSize ? size : kMinSize;  // NaN reads as the minimum too
    transform()->set_localScale({curSize, curSize, curSize});
    // A size of 250 gives 2.5; a size of 3 is raised to 8 and gives 0.08.
    m->SetFloat("_CellNum", curSize / 100.0f);
}

void AreaMap::SetColorId(const std::vector<float>& list) {
    RequireMaterial("AreaMap.SetColorId")->SetFloatArray("TypeList", list);
}

void AreaMap::OnDestroy() {
    instances_.ReleaseAll();
    // Cleared so that mat does not go on naming a released instance.
    mat.Reset();
}

}  // namespace kelm::world
