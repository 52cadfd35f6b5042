#pragma once
// Lays out a rectangular grid of tiles under its object: a centre column of centre tiles
// with side tiles left and right, `height` rows deep. Rebuilding hides the tiles in use and
// takes hidden ones back before it makes new ones; tiles are never destroyed here.
#include <array>
#include <string_view>
#include <vector>

#include "engine/assets/TemplateAsset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::world {

class TempTileDrawer : public engine::Behaviour {
    KELM_COMPONENT(TempTileDrawer, engine::Behaviour)
public:
    // Tile types.
    static constexpr int kSideTile = 1;
    static constexpr int kCenterTile = 0;

    // One outlined cell: its corners in order round the square, and its colour.
    struct TileOutline {
        std::array<engine::Vector3, 4> corners;
        engine::Color color;
    };

    float tileLength = 1.0f;
    int leftWidth = 10;
    int rightWidth = 10;
    int height = 10;
    engine::Ref<engine::TemplateAsset> baseTileTemplate;    // side tiles
    engine::Ref<engine::TemplateAsset> centerTileTemplate;  // centre tiles
    std::vector<engine::Ref<engine::GameObject>> baseTiles;
    std::vector<engine::Ref<engine::GameObject>> centerTiles;
    std::vector<engine::Ref<engine::GameObject>> baseTileCaches;
    std::vector<engine::Ref<engine::GameObject>> centerTileCaches;
    bool isObjectGenerate = false;

    // Shifts the object's local x to -tileLength / 2, then, with both templates, clears the
    // grid and lays it out again: for each row, side tiles at columns -1 .. -(leftWidth - 1)
    // and 1 .. rightWidth - 1, and a centre tile at column 0.
    void GenerateTiles();
    // Hides every tile in use and keeps it for reuse.
    void ClearTiles();
    // Places a tile of the type at column i, row j, scaled to tileLength.
    void GenerateTile(int i, int j, int tileType);
    // A hidden tile of the type shown again, else a new one made from its template under
    // this object. Hidden tiles destroyed by others are passed over. Null, with an error,
    // when the template is missing or fails.
    engine::GameObject* GetOrCreateTile(int tileType);

    // The outline of cell (i, j) from the object's position along its forward (rows) and
    // right (columns) axes: green, or the colour given.
    TileOutline DrawTile(int i, int j) const { return DrawTile(i, j, engine::Color::green()); }
    TileOutline DrawTile(int i, int j, const engine::Color& tileColor) const;
    // Every cell of the grid as an editor would outline it: side cells green, centre cells red.
    std::vector<TileOutline> DrawOutline() const;

    // Sets isObjectGenerate and generates the tiles.
    void Start() override;

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    template <class Fn>
    void ForEachCell(Fn&& fn) const;
};

}  // namespace kelm::world
