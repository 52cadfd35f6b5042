// The tile drawer: the grid's layout, reuse of hidden tiles, and tiles destroyed by others.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/assets/TemplateAsset.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "world/TempTileDrawer.h"

using namespace kelm;
using engine::GameObject;
using engine::LogLevel;
using engine::TemplateAsset;
using engine::Vector3;
using world::TempTileDrawer;

namespace {

// The name is pasted into the JSON as it is, so it must hold no quotes or backslashes. EXPECT is
// used because ASSERT can't stand in a function that returns a value; on failure the parser's
// message is shown and null is returned.
std::unique_ptr<TemplateAsset> Tile(const std::string& name) {
    std::string error;
    auto t = TemplateAsset::Parse(name + ".template", R"({"root": {"name": ")" + name + R"("}})", &error);
    EXPECT_NE(t, nullptr) << error;
    return t;
}

class TempTileDrawerTest : public test::WorldTest {
protected:
    // Woken and started with the given size, as a scene would place it.
    TempTileDrawer* MakeDrawer(int left, int right, int rows, float length = 2.0f) {
        // Kept inactive while the fields are set, so the drawer wakes with its size and templates
        // in place; the Step then starts it. The position of (5, 1, 7) is there to show which axes
        // the drawer changes.
        GameObject* go = Make("tiles");
        go->transform()->set_localPosition({5, 1, 7});
        go->SetActive(false);
        auto* d = go->AddComponent<TempTileDrawer>();
        d->leftWidth = left;
        d->rightWidth = right;
        d->height = rows;
        d->tileLength = length;
        // The drawer gets references, while the templates stay owned by the fixture's unique
        // pointers.
        d->baseTileTemplate = engine::Ref<TemplateAsset>(side.get());
        d->centerTileTemplate = engine::Ref<TemplateAsset>(centre.get());
        go->SetActive(true);
        Step();
        return d;
    }
    // Gathers positions as x and z pairs, so the order of the tiles doesn't matter and two tiles
    // on one cell count once. The tiles must all be alive, as each reference is followed without a
    // check.
    static std::set<std::pair<float, float>> Cells(const std::vector<engine::Ref<GameObject>>& tiles) {
        std::set<std::pair<float, float>> cells;
        for (const auto& t : tiles)
            cells.insert({t->transform()->localPosition().x, t->transform()->localPosition().z});
        return cells;
    }

    std::unique_ptr<TemplateAsset> side = Tile("side"), centre = Tile("centre");
};

TEST_F(TempTileDrawerTest, LaysOutSideColumnsAroundTheCentreRowByRow) {
    TempTileDrawer* d = MakeDrawer(3, 2, 2);
    EXPECT_TRUE(d->isObjectGenerate);
    // The x position is set to minus half a tile, -2 / 2 = -1, and not moved by that much from 5,
    // which would give 4. The other axes keep their values.
    EXPECT_EQ(d->transform()->localPosition(), (Vector3{-1, 1, 7})) << "x shifted by half a tile";
    using Set = std::set<std::pair<float, float>>;
    // Both widths count the centre column. A left width of 3 gives columns at -2 and -4, a right
    // width of 2 gives one at 2, and two rows make (2 + 1) * 2 = 6 side tiles and 2 centre tiles.
    EXPECT_EQ(Cells(d->baseTiles), (Set{{-2, 0}, {-4, 0}, {2, 0}, {-2, 2}, {-4, 2}, {2, 2}}));
    EXPECT_EQ(Cells(d->centerTiles), (Set{{0, 0}, {0, 2}}));
    const GameObject* tile = d->baseTiles.front().Get();
    EXPECT_EQ(tile->name(), "side");
    EXPECT_EQ(tile->transform()->parent(), d->transform());
    // The scale equals the tile length, so tile size and spacing grow together.
    EXPECT_EQ(tile->transform()->localScale(), (Vector3{2, 2, 2}));
}

TEST_F(TempTileDrawerTest, NarrowAndEmptyGrids) {
    struct Case {
        int left, right, rows;
        size_t sides, centres;
    };
    // Widths of 1 leave the centre column alone, here 4 tiles in 4 rows. No rows means no tiles,
    // whatever the widths. Widths of 0 and -3 add no side columns, yet the centre column still
    // gets its 2 tiles.
    for (const Case& c : {Case{1, 1, 4, 0, 4}, Case{5, 5, 0, 0, 0}, Case{0, -3, 2, 0, 2}}) {
        TempTileDrawer* d = MakeDrawer(c.left, c.right, c.rows);
        EXPECT_EQ(d->baseTiles.size(), c.sides) << c.left << " " << c.right << " " << c.rows;
        EXPECT_EQ(d->centerTiles.size(), c.centres) << c.left << " " << c.right << " " << c.rows;
    }
}

TEST_F(TempTileDrawerTest, RebuildingTheSameGridReusesEveryTileAndMakesNone) {
    TempTileDrawer* d = MakeDrawer(3, 3, 3);
    // Counted after the first build, so a single tile made anew by the second would raise it.
    const size_t objects = world->ObjectCount();
    std::set<const GameObject*> before;
    for (const auto& t : d->baseTiles) before.insert(t.Get());
    // Called while the grid is in place: its tiles go to the caches and are taken out again, which
    // is why the same objects return active and the cache ends up empty.
    d->GenerateTiles();
    EXPECT_EQ(world->ObjectCount(), objects);
    std::set<const GameObject*> after;
    for (const auto& t : d->baseTiles) after.insert(t.Get());
    EXPECT_EQ(after, before);
    for (const auto& t : d->baseTiles) EXPECT_TRUE(t->activeSelf());
    EXPECT_TRUE(d->baseTileCaches.empty());

    d->ClearTiles();
    // Widths of 3 and 3 give two columns on each side, and three rows make 4 * 3 = 12 side tiles,
    // now hidden rather than destroyed.
    EXPECT_EQ(d->baseTileCaches.size(), 12u);
    EXPECT_FALSE(d->baseTileCaches.front()->activeSelf());
    EXPECT_TRUE(d->baseTiles.empty());
}

TEST_F(TempTileDrawerTest, TilesDestroyedByOthersArePassedOver) {
    TempTileDrawer* d = MakeDrawer(2, 1, 2);
    // Two rows give two centre tiles. One is destroyed while in use, so clearing caches just the
    // other. That one is then destroyed in the cache, and the rebuild has to make both anew.
    engine::DestroyImmediate(d->centerTiles[0].Get());  // in use
    d->ClearTiles();
    ASSERT_EQ(d->centerTileCaches.size(), 1u);
    engine::DestroyImmediate(d->centerTileCaches[0].Get());  // hidden
    d->GenerateTiles();
    EXPECT_EQ(d->centerTiles.size(), 2u);
    for (const auto& t : d->centerTiles) EXPECT_TRUE(t.IsAlive());
}

TEST_F(TempTileDrawerTest, WithoutBothTemplatesNothingIsMade) {
    test::LogCapture cap;
    GameObject* go = Make("tiles");
    // The object is already active, so the component wakes before a template is set; the templates
    // are checked in the Step that follows.
    auto* d = go->AddComponent<TempTileDrawer>();
    d->baseTileTemplate = engine::Ref<TemplateAsset>(side.get());
    Step();
    EXPECT_TRUE(d->baseTiles.empty());
    EXPECT_EQ(cap.Count(LogLevel::Warning, "centerTileTemplate is not set"), 1u);
    // Asking for a tile whose template is missing returns null and logs an error, where the start
    // gave a warning.
    EXPECT_EQ(d->GetOrCreateTile(TempTileDrawer::kCenterTile), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, "no template for tile type 0"), 1u);
}

TEST_F(TempTileDrawerTest, TheOutlineFollowsTheObjectsAxes) {
    TempTileDrawer* d = MakeDrawer(2, 2, 1, 1.0f);
    // Undoes the half-tile shift made at the start, so that the corners below are whole numbers.
    d->transform()->set_position({0, 0, 0});
    const auto cells = d->DrawOutline();
    ASSERT_EQ(cells.size(), 3u);  // -1 and 1 in green, 0 in red
    // Widths of 2 and 2 give one column on each side. The side cells come first and the centre
    // cell last.
    EXPECT_EQ(cells[0].color, engine::Color::green());
    EXPECT_EQ(cells[2].color, engine::Color::red());
    const auto cell = d->DrawTile(2, 3, engine::Color::blue());
    // A tile is drawn from its near corner: with a length of 1, cell (2, 3) runs from (2, 0, 3) to
    // the opposite corner (3, 0, 4).
    EXPECT_EQ(cell.corners[0], (Vector3{2, 0, 3}));
    EXPECT_EQ(cell.corners[2], (Vector3{3, 0, 4}));
    EXPECT_EQ(cell.color, engine::Color::blue());
    // Green is the colour when none is passed.
    EXPECT_EQ(d->DrawTile(0, 0).color, engine::Color::green());
}

}  // namespace
