/*
 * Applies content fields to a graphic by name, through one table built on first use; names it does
 * not take go on to Behaviour.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/FieldSetters.h"

namespace kelm::engine::ui {

bool Graphic::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<Graphic> kFields{
        {"material",
         [](Graphic& g, const SerializedValue& v) {
             // A value that yields no material leaves the current one in place.
             if (auto m = v.AsAsset<Material>()) g.set_material(*m);
         }},
        {"color", Setter(&Graphic::set_color)},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine::ui
