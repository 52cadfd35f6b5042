/*
 * Adds a template's baked light maps to the global list when the component awakes and points its
 * renderers and terrains at them. The serialized fields are filled through SetSerializedField, and
 * Awake then uses them, so they must be set before it runs. Recorded indices count from the
 * template's own first map; Awake shifts them by the number of maps already in the list.
 */
#include "scenes/TemplateLightmapsData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "engine/assets/FieldSetters.h"
#include "engine/assets/SerializedField.h"
#include "engine/render/LightmapData.h"
#include "engine/render/LightmapSettings.h"

namespace kelm::scenes {

using engine::SerializedValue;

namespace {

// {"terrain": {"$ref"}, "renderer": {"$ref"}, "rendererName": "", "lightmapIndex": -1,
//  "lightmapOffsetScale": [x, y, z, w]}; a key of the wrong shape keeps its default.
RendererInfo ReadRendererInfo(const SerializedValue& v) {
    RendererInfo info;
    if (!v.json().is_object()) {
        // The default record is still returned, so a malformed element keeps its place in the
        // list.
        v.Warn("expected a renderer record {\"renderer\", \"terrain\", \"rendererName\", ...}");
        return info;
    }
    if (auto m = v.Member("terrain"))
        if (auto t = m->AsComponent<engine::Terrain>()) info.terrain = engine::Ref<engine::Terrain>(*t);
    if (auto m = v.Member("renderer"))
        if (auto r = m->AsComponent<engine::Renderer>()) info.renderer = engine::Ref<engine::Renderer>(*r);
    if (auto m = v.Member("rendererName"))
        if (auto s = m->AsString()) info.rendererName = *s;
    if (auto m = v.Member("lightmapIndex"))
        if (auto i = m->AsInt()) info.lightmapIndex = *i;
    if (auto m = v.Member("lightmapOffsetScale"))
        if (auto o = m->AsVector4()) info.lightmapOffsetScale = *o;
    return info;
}

// One texture per element; an element that does not read stays null, so indices keep their place.
std::optional<std::vector<engine::Ref<engine::Texture2D>>> ReadTextures(const SerializedValue& v) {
    auto items = v.AsArray();
    if (!items) return std::nullopt;
    std::vector<engine::Ref<engine::Texture2D>> out;
    for (const auto& item : *items) {
        auto t = item.AsAsset<engine::Texture2D>();
        out.emplace_back(t ? *t : nullptr);
    }
    return out;
}

}  // namespace

// Negative indices mean no map of this template and pass unchanged, so -1 stays -1; index 2 with
// base 5 gives 7. The sum is made in 64 bits and capped at the int maximum, so it cannot wrap to a
// negative.
int TemplateLightmapsData::Rebase(int recordIndex, int base) {
    if (recordIndex < 0) return recordIndex;
    const int64_t rebased = int64_t{recordIndex} + base;
    return rebased > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(rebased);
}

void TemplateLightmapsData::Awake() {
    // Without renderer records nothing would use the maps, so none are appended and the base index
    // is left alone.
    if (m_RendererInfo.empty()) return;
    std::vector<engine::LightmapData> maps = engine::LightmapSettings::lightmaps();
    // Taken before appending, so it is the index of this template's first map: with 3 maps
    // present, two new ones land at 3 and 4, and recorded index 1 becomes 4.
    const int base = static_cast<int>(maps.size());
    for (size_t i = 0; i < m_LightmapsColor.size(); ++i) {
        engine::LightmapData data;
        // A null colour map is still appended; skipping it would shift the indices of those after
        // it.
        data.set_lightmapColor(m_LightmapsColor[i].Get());
        // Fewer direction maps than colour maps: the rest have none.
        data.set_lightmapDir(i < _lightmaps.size() ? _lightmaps[i].Get() : nullptr);
        maps.push_back(data);
    }
    // The extended list is installed before any renderer receives an index into it.
    engine::LightmapSettings::set_lightmaps(std::move(maps));
    lightmapBaseIndex_ = base;
    for (const RendererInfo& info : m_RendererInfo) {
        const int index = Rebase(info.lightmapIndex, base);
        // A record may name a renderer, a terrain, both or neither; whichever is present gets the
        // same index and scale-offset.
        if (engine::Renderer* r = info.renderer.Get()) {
            r->set_lightmapIndex(index);
            r->set_lightmapScaleOffset(info.lightmapOffsetScale);
        }
        if (engine::Terrain* t = info.terrain.Get()) {
            t->set_lightmapIndex(index);
            t->set_lightmapScaleOffset(info.lightmapOffsetScale);
        }
    }
}

// The table is built once, on the first call. A name it does not handle goes on to Behaviour.
bool TemplateLightmapsData::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const engine::FieldSetters<TemplateLightmapsData> kFields{
        {"m_RendererInfo",
         [](TemplateLightmapsData& c, const SerializedValue& v) {
             auto items = v.AsArray();
             if (!items) return;
             // Cleared only once the value is known to be an array, so the records are replaced as
             // a whole and a value of another shape leaves the old ones.
             c.m_RendererInfo.clear();
             for (const auto& item : *items) c.m_RendererInfo.push_back(ReadRendererInfo(item));
         }},
        {"m_LightmapsColor",
         [](TemplateLightmapsData& c, const SerializedValue& v) {
             if (auto maps = ReadTextures(v)) c.m_LightmapsColor = std::move(*maps);
         }},
        {"_lightmaps",
         [](TemplateLightmapsData& c, const SerializedValue& v) {
             if (auto maps = ReadTextures(v)) c._lightmaps = std::move(*maps);
         }},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::scenes
