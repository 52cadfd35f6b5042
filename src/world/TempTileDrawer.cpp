/*
 * Lays out a grid of tiles under its own object and recycles them between layouts. One cell walk
 * drives both the real tiles and the coloured outlines, so the two always agree. Generating first
 * hides the tiles in use and moves them to a cache per kind, then takes each new tile from the
 * cache before making another from its template.
 */
#include "world/TempTileDrawer.h"

#include "engine/assets/FieldSetters.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace kelm::world {

using engine::GameObject;
using engine::Ref;
using engine::SerializedValue;
using engine::Vector3;

// Both widths count the centre column. With leftWidth 3, rightWidth 3 and height 2, each row
// visits columns -1, -2, 1, 2 and then 0, ten cells in all. A width of 1 or less adds no side
// tiles, and a height of 0 or less visits nothing.
template <class Fn>
void TempTileDrawer::ForEachCell(Fn&& fn) const {
    for (int row = 0; row < height; ++row) {
        for (int column = -1; column > -leftWidth; --column) fn(column, row, kSideTile);
        for (int column = 1; column < rightWidth; ++column) fn(column, row, kSideTile);
        fn(0, row, kCenterTile);
    }
}

void TempTileDrawer::Start() {
    // Set even when a missing template means that no tiles are made.
    isObjectGenerate = true;
    GenerateTiles();
}

void TempTileDrawer::GenerateTiles() {
    engine::Transform* t = transform();
    const Vector3 local = t->localPosition();
    // Moves the object half a tile left so that column 0, as DrawTile outlines it, straddles the
    // parent's origin. The value is set, not added, so repeated calls do not drift.
    t->set_localPosition({-tileLength / 2.0f, local.y, local.z});
    if (!baseTileTemplate || !centerTileTemplate) {
        engine::Log::WarningF("TempTileDrawer on {0}: {1} is not set; no tiles", name(),
                              !baseTileTemplate ? "baseTileTemplate" : "centerTileTemplate");
        return;
    }
    // Comes after the template check, so a missing template leaves the present tiles showing.
    ClearTiles();
    ForEachCell([this](int column, int row, int type) { GenerateTile(column, row, type); });
}

void TempTileDrawer::ClearTiles() {
    auto hide = [](std::vector<Ref<GameObject>>& inUse, std::vector<Ref<GameObject>>& cache) {
        for (const Ref<GameObject>& tile : inUse)
            if (GameObject* go = tile.Get()) {
                go->SetActive(false);
                cache.push_back(tile);
            }
        // Tiles destroyed meanwhile were not cached, so clearing the list forgets them.
        inUse.clear();
    };
    hide(baseTiles, baseTileCaches);
    hide(centerTiles, centerTileCaches);
}

void TempTileDrawer::GenerateTile(int i, int j, int tileType) {
    GameObject* tile = GetOrCreateTile(tileType);
    if (!tile) return;
    engine::Transform* t = tile->transform();
    // Set on each use, since a cached tile may date from another tileLength. With length 2, cell
    // (-1, 3) lands at (-2, 0, 6).
    t->set_localScale({tileLength, tileLength, tileLength});
    t->set_localPosition({tileLength * static_cast<float>(i), 0.0f, tileLength * static_cast<float>(j)});
    (tileType == kSideTile ? baseTiles : centerTiles).emplace_back(tile);
}

GameObject* TempTileDrawer::GetOrCreateTile(int tileType) {
    // Any type other than kSideTile counts as a centre tile.
    const bool side = tileType == kSideTile;
    std::vector<Ref<GameObject>>& cache = side ? baseTileCaches : centerTileCaches;
    while (!cache.empty()) {
        GameObject* tile = cache.back().Get();
        cache.pop_back();
        if (!tile) continue;  // destroyed while hidden
        tile->SetActive(true);
        return tile;
    }
    engine::TemplateAsset* tmpl = (side ? baseTileTemplate : centerTileTemplate).Get();
    if (!tmpl) {
        engine::Log::ErrorF("TempTileDrawer on {0}: no template for tile type {1}", name(), tileType);
        return nullptr;
    }
    GameObject* tile = tmpl->Instantiate(transform());
    if (!tile) engine::Log::ErrorF("TempTileDrawer on {0}: template {1} made no tile", name(), tmpl->name());
    return tile;
}

// Works in world space from the object's axes and position, with (i, j) naming the cell's near
// left corner.
TempTileDrawer::TileOutline TempTileDrawer::DrawTile(int i, int j, const engine::Color& tileColor) const {
    const engine::Transform* t = transform();
    const Vector3 forward = t->forward() * tileLength;
    const Vector3 right = t->right() * tileLength;
    const Vector3 corner = t->position() + forward * static_cast<float>(j) + right * static_cast<float>(i);
    return {{corner, corner + forward, corner + forward + right, corner + right}, tileColor};
}

// Needs no templates and creates no objects.
std::vector<TempTileDrawer::TileOutline> TempTileDrawer::DrawOutline() const {
    std::vector<TileOutline> cells;
    ForEachCell([&](int column, int row, int type) {
        cells.push_back(DrawTile(column, row, type == kSideTile ? engine::Color::green() : engine::Color::red()));
    });
    return cells;
}

bool TempTileDrawer::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = TempTileDrawer;
    auto tmpl = [](Ref<engine::TemplateAsset> Self::*field) {
        return [field](Self& d, const SerializedValue& v) {
            // A value that holds no template asset leaves the field unchanged.
            if (auto a = v.AsAsset<engine::TemplateAsset>()) d.*field = Ref<engine::TemplateAsset>(*a);
        };
    };
    // The member pointer is captured by value, as the static table outlives this call.
    auto number = [](int Self::*field) { return engine::Into<Self>([field](Self& d) -> int& { return d.*field; }); };
    static const engine::FieldSetters<Self> kFields{
        {"tileLength", engine::Into<Self>([](Self& d) -> float& { return d.tileLength; })},
        {"leftWidth", number(&Self::leftWidth)},
        {"rightWidth", number(&Self::rightWidth)},
        {"height", number(&Self::height)},
        {"baseTileTemplate", tmpl(&Self::baseTileTemplate)},
        {"centerTileTemplate", tmpl(&Self::centerTileTemplate)},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
