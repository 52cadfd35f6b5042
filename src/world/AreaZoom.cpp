/*
 * Fetches the material instances of the two overlay objects and feeds them arrays: the palette
 * when an instance is new, the type list on each SetColorId call. Awake and SetColorId both go
 * through Take, which reports failure as a null result with a text. Awake logs a missing side and
 * carries on, while SetColorId throws.
 */
#include "world/AreaZoom.h"

#include <stdexcept>
#include <string>

#include "engine/assets/FieldSetters.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"

namespace kelm::world {

using engine::Material;
using engine::SerializedValue;

Material* AreaZoom::Take(const engine::Ref<engine::GameObject>& side, const engine::Ref<Material>& held,
                         const char* which, std::string* why) {
    engine::GameObject* go = side.Get();
    if (!go) {
        *why = std::string("AreaZoom on ") + name() + ": " + which + " is not set";
        return nullptr;
    }
    auto* renderer = go->GetComponent<engine::SpriteRenderer>();
    if (!renderer) {
        *why = std::string("AreaZoom on ") + name() + ": " + which + " (" + go->name() + ") has no SpriteRenderer";
        return nullptr;
    }
    Material* m = instances_.Take(renderer);
    if (!m) {
        *why = std::string("AreaZoom on ") + name() + ": the SpriteRenderer of " + which + " (" + go->name() +
               ") has no material";
        return nullptr;
    }
    // The palette is sent when the instance differs from the held one, so repeated calls that
    // yield the same instance skip it. Callers store the result in areaMat or borderMat
    // afterwards, which is what this comparison relies on next time.
    if (m != held.Get()) m->SetColorArray("_ColorType", tempColor);
    return m;
}

void AreaZoom::Awake() {
    std::string why;
    Material* a = Take(area, areaMat, "area", &why);
    if (!a) engine::Log::Error(why);
    Material* b = Take(border, borderMat, "border", &why);
    if (!b) engine::Log::Error(why);
    areaMat = engine::Ref<Material>(a);
    borderMat = engine::Ref<Material>(b);
}

void AreaZoom::SetColorId(const std::vector<float>& list) {
    std::string why;
    Material* a = Take(area, areaMat, "area", &why);
    // The border is tried only after the area succeeds, so why holds the reason for the first
    // failure. TypeList and the held references change once both sides have a material.
    Material* b = a ? Take(border, borderMat, "border", &why) : nullptr;
    if (!a || !b) {
        const std::string text = "AreaZoom.SetColorId: " + why;
        engine::Log::Error(text);
        throw std::runtime_error(text);
    }
    areaMat = engine::Ref<Material>(a);
    borderMat = engine::Ref<Material>(b);
    a->SetFloatArray("TypeList", list);
    b->SetFloatArray("TypeList", list);
}

void AreaZoom::OnDestroy() {
    instances_.ReleaseAll();
    areaMat.Reset();
    borderMat.Reset();
}

bool AreaZoom::SetSerializedField(std::string_view name, const SerializedValue& value) {
    auto side = [](engine::Ref<engine::GameObject> AreaZoom::*field) {
        return [field](AreaZoom& z, const SerializedValue& v) {
            if (auto go = v.AsObject()) z.*field = engine::Ref<engine::GameObject>(*go);
        };
    };
    // Built on the first call and shared by every AreaZoom, which works because the setters take
    // the instance as an argument.
    static const engine::FieldSetters<AreaZoom> kFields{{"area", side(&AreaZoom::area)},
                                                        {"border", side(&AreaZoom::border)}};
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
