/*
 * Fills the controller lists from content: a field name selects a setter, which reads the value as
 * an array of assets and replaces that list whole.
 */
#include "world/AnimationC.h"

#include "engine/assets/FieldSetters.h"

namespace kelm::world {

using engine::SerializedValue;

bool AnimationC::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = AnimationC;
    // An entry that does not resolve stays as an empty slot, so the others keep their places.
    auto list = [](Controllers Self::*field) {
        return [field](Self& c, const SerializedValue& v) {
            auto items = v.AsArray();
            // A value that is not an array leaves the list as it was.
            if (!items) return;
            Controllers read;
            for (const auto& item : *items) {
                auto asset = item.AsAsset<engine::Asset>();
                read.emplace_back(asset ? *asset : nullptr);
            }
            c.*field = std::move(read);
        };
    };
    // Built once and shared by all instances, which works because each setter receives its target
    // as an argument.
    static const engine::FieldSetters<Self> kFields{
        {"Feiji", list(&Self::Feiji)},
        {"Tanke", list(&Self::Tanke)},
        {"Zhanche_Caiman", list(&Self::Zhanche_Caiman)},
        {"Zhanche_M142", list(&Self::Zhanche_M142)},
        {"Group", list(&Self::Group)},
    };
    // Names not handled here go on to the base class.
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
