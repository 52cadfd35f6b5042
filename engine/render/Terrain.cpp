/*
 * Lets serialized content place a terrain on a light map, handing fields it does not take to
 * Behaviour.
 */
#include "engine/render/Terrain.h"

#include "engine/assets/FieldSetters.h"

namespace kelm::engine {

bool Terrain::SetSerializedField(std::string_view name, const SerializedValue& value) {
    // Built once and shared by every Terrain.
    static const FieldSetters<Terrain> kFields{
        {"lightmapIndex", Setter(&Terrain::set_lightmapIndex)},
        {"lightmapScaleOffset", Setter(&Terrain::set_lightmapScaleOffset)},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine
