// The area pieces as the game meets them: the area file packed in a bundle and read through
// the resource manager, the overlay components placed by a template, all reached from Lua.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/Builtins.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/LuaContentTest.h"
#include "world/AreaMap.h"
#include "world/AreaTest.h"
#include "world/AreaZoom.h"

using namespace kelm;
using engine::Bytes;
using engine::Color32;
using engine::GameObject;
using engine::LogLevel;
using engine::SpriteRenderer;
using resources::ResMgr;
using world::AreaTest;

namespace {

// The grid is square with one byte per cell, so a complete area file has 1000 x 1000 = 1,000,000
// bytes.
constexpr int kSide = 1000;

// Two areas split at x = 500, with a few marked cells the tests look for.
Bytes Grid() {
    Bytes grid(kSide * kSide, 0);
    // Cells are stored row by row, with cell (x, y) at index x + 1000 * y. Columns 0 to 499 keep
    // type 0 and columns 500 to 999 get type 1.
    for (int y = 0; y < kSide; ++y)
        for (int x = 500; x < kSide; ++x) grid[static_cast<size_t>(x) + kSide * y] = 1;
    grid[0 + kSide * 1] = 5;    // (0, 1)
    grid[0 + kSide * 999] = 7;  // (0, 999): the top-left pixel
    // 87 is the highest type AreaTest accepts, placed in the last cell, index 999,999, so that
    // both upper limits are covered.
    grid[999 + kSide * 999] = 87;
    return grid;
}

// Zoom refers to ids 1 and 2, which belong to its own children further down, so references have to
// resolve forwards as well. Map and Fill name the same material file, which lets the test check
// that neither alters the shared copy.
constexpr const char* kOverlays = R"({"root": {"name": "Overlays", "children": [
  {"name": "Map", "components": [
     {"class": "SpriteRenderer", "fields": {"materials": [{"$asset": "Materials/AreaOverlay.mat"}]}},
     {"class": "AreaMap"}]},
  {"name": "Zoom", "components": [{"class": "AreaZoom", "fields": {"area": {"$ref": 1}, "border": {"$ref": 2}}}],
   "children": [
     {"id": 1, "name": "Fill", "components": [
        {"class": "SpriteRenderer", "fields": {"materials": [{"$asset": "Materials/AreaOverlay.mat"}]}}]},
     {"id": 2, "name": "Edge", "components": [
        {"class": "SpriteRenderer", "fields": {"materials": [{"$asset": "Materials/AreaBorder.mat"}]}}]}]}
]}})";

class AreaContentTest : public test::LuaContentTest {
protected:
    // Called by each test in place of a SetUp, because the area file has to be packed with the
    // grid that the test wants. Callers check HasFatalFailure afterwards, since a failed ASSERT
    // inside does not end the test itself.
    void Start(const Bytes& grid) {
        boot::Builtins::Register();
        // The material files refer to their shader by this name, so it is registered before they
        // are loaded.
        engine::Shader::Register("Custom/AreaOverlay");
        test::TempDir project;
        project.Write(std::string("BundleResources/") + AreaTest::kAreaFile, grid);
        project.Write("BundleResources/Materials/AreaOverlay.mat", R"({"shader": "Custom/AreaOverlay"})");
        project.Write("BundleResources/Materials/AreaBorder.mat", R"({"shader": "Custom/AreaOverlay"})");
        project.Write("BundleResources/Templates/Overlays.template", kOverlays);
        StartLua(project);
    }
    // An AreaTest that starts on this content draws nothing and logs `error`.
    void ExpectRefused(const std::string& error) {
        test::LogCapture cap;
        GameObject* go = Make("check");
        // The renderer is added before AreaTest and kept at hand, so that an empty sprite on it
        // proves the refusal came before any drawing.
        auto* renderer = go->AddComponent<SpriteRenderer>();
        auto* test = go->AddComponent<AreaTest>();
        // AreaTest reads the file when its first frame runs, so the error is expected after this
        // step.
        Step();
        EXPECT_GE(cap.Count(LogLevel::Error, error), 1u);
        EXPECT_EQ(test->texture(), nullptr);
        EXPECT_EQ(renderer->sprite(), nullptr);
    }
    void TearDown() override {
        LuaContentTest::TearDown();
        engine::Shader::UnregisterAll();
    }
};

TEST_F(AreaContentTest, ScriptsBuildTheFieldFromTheAreaFileAndReadItCellByCell) {
    Start(Grid());
    ASSERT_FALSE(HasFatalFailure());
    // The border lies between columns 499 and 500. With a check width of 3, x = 497 is 500 - 497 =
    // 3 away and reads 3, while x = 496 is 4 away and reads 0. All eight neighbours of (498, 300)
    // share its type and its mask is 255. Cell (0, 500) has three neighbours outside the grid and
    // reads 31.
    auto r = Run(R"(
        local f = CalculateDistanceField(ResMgr.LoadTextBytes("DynamicRes/OutCity/Area/maptile1.bytes"), 3)
        local field, masks = f:GetDisField(), f:GetTileType()
        f:CalculateTileType()
        return field.width, field.height, field:Get(497, 300), field:Get(496, 300), masks:Get(498, 300),
               masks:Get(0, 500), f.checkWidth, CalculateDistanceField.PER_LAYER_NUM, CalculateDistanceField.MAX_SIDE
    )");
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0].AsInteger(), 1000);
    EXPECT_EQ(r[1].AsInteger(), 1000);
    EXPECT_EQ(r[2].AsNumber(), 3.0);
    EXPECT_EQ(r[3].AsNumber(), 0.0);
    EXPECT_EQ(r[4].AsNumber(), 255.0);
    EXPECT_EQ(r[5].AsNumber(), 31.0);
    EXPECT_EQ(r[6].AsInteger(), 3);
    EXPECT_EQ(r[7].AsInteger(), 1000);
    // MAX_SIDE is the last valid index and PER_LAYER_NUM the number of cells on a side, hence 999
    // and 1000.
    EXPECT_EQ(r[8].AsInteger(), 999);

    // A missing file reads as no bytes: the constructor raises.
    auto missing = Run(R"(
        local ok, err = pcall(CalculateDistanceField, ResMgr.LoadTextBytes("DynamicRes/OutCity/Area/none.bytes"), 3)
        return ok, tostring(err)
    )");
    EXPECT_FALSE(missing[0].AsBool());
    EXPECT_NE(missing[1].AsString().find("the area grid has 0 bytes"), std::string::npos) << missing[1].AsString();
}

TEST_F(AreaContentTest, AreaTestDrawsTheGridBottomRowFirstAndLogsTheCornerTypes) {
    Start(Grid());
    ASSERT_FALSE(HasFatalFailure());
    test::LogCapture cap;
    // The component is stored in a Lua global so that the script side keeps hold of it while the
    // C++ test works with the pointer.
    Run("drawn = AreaTest()");
    auto* test = dynamic_cast<AreaTest*>(Run("return drawn")[0].AsObject());
    ASSERT_NE(test, nullptr);
    Step();
    // These are the five distinct values that Grid writes, reported together in one log line.
    EXPECT_EQ(cap.Count(LogLevel::Info, "0 1 5 7 87"), 1u);

    engine::Texture2D* texture = test->texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 1000);
    EXPECT_EQ(texture->height(), 1000);
    EXPECT_EQ(texture->filterMode, engine::FilterMode::Point);
    EXPECT_EQ(texture->format(), engine::TextureFormat::RGBA32);
    // One colour for each type from 0 to 87, so that a type can be used directly as an index.
    ASSERT_EQ(test->tempColor.size(), 88u);
    for (const auto& c : test->tempColor) EXPECT_EQ(c.a, 0.2f);
    const std::vector<Color32> pixels = texture->GetPixels32();
    auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(x) + kSide * y]; };
    // The texture stores 8 bits per channel, so the float colour goes through the same conversion
    // before it is compared.
    auto colour = [&](int type) { return Color32::FromColor(test->tempColor[static_cast<size_t>(type)]); };
    // Row 0 of the file is row 0 of the texture, its bottom row, so no vertical flip takes place.
    EXPECT_EQ(pixel(999, 0), colour(1));
    EXPECT_EQ(pixel(0, 1), colour(5));
    EXPECT_EQ(pixel(0, 999), colour(7)) << "row 999 of the file is the top row";
    EXPECT_EQ(pixel(999, 999), colour(87));
    EXPECT_EQ(pixel(10, 10), colour(0));

    // The script created nothing but an AreaTest, yet its object has a SpriteRenderer to draw
    // with.
    auto* renderer = test->GetComponent<SpriteRenderer>();
    engine::Sprite* sprite = renderer->sprite();
    ASSERT_EQ(sprite, test->sprite());
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect(), (engine::Rect{0, 0, 1000, 1000}));
    EXPECT_EQ(sprite->pivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);

    // A Ref observes the texture without keeping it alive, so it can tell whether the component
    // destroyed what it had created. Destroy takes effect in the following step, and the renderer,
    // which stays, must no longer point to the sprite.
    engine::Ref<engine::Texture2D> kept(texture);
    engine::Destroy(test);
    Step();
    EXPECT_FALSE(kept.IsAlive());
    EXPECT_EQ(renderer->sprite(), nullptr);
}

TEST_F(AreaContentTest, AreaTestRefusesAShortFileBeforeDrawing) {
    // One byte short of the 1,000,000 needed, the closest a truncated file can come.
    Start(Bytes(999'999, 0));
    ASSERT_FALSE(HasFatalFailure());
    ExpectRefused("DynamicRes/OutCity/Area/maptile1.bytes has 999999 bytes");
}

TEST_F(AreaContentTest, AreaTestRefusesAnUnknownTypeBeforeDrawing) {
    Bytes grid = Grid();
    // 88 is the first value without a colour. It goes to index 3 + 1000 * 2 = 2003, which the
    // error has to translate back to cell (3, 2).
    grid[3 + kSide * 2] = 88;
    Start(grid);
    ASSERT_FALSE(HasFatalFailure());
    ExpectRefused("cell (3, 2) of DynamicRes/OutCity/Area/maptile1.bytes has area type 88");
}

TEST_F(AreaContentTest, OverlaysPlacedByATemplateAreDrivenFromScripts) {
    Start(Grid());
    ASSERT_FALSE(HasFatalFailure());
    auto* tmpl = ResMgr::Instance().LoadTemplateSync("Templates/Overlays.template");
    ASSERT_NE(tmpl, nullptr);
    GameObject* root = engine::Instantiate(*tmpl);
    ASSERT_NE(root, nullptr);
    // Loaded here so the checks below can tell whether the scripts changed it.
    engine::Material* shared = ResMgr::Instance().LoadMaterialSync("Materials/AreaOverlay.mat");
    ASSERT_NE(shared, nullptr);

    auto r = Run(R"(
        local map = GameObject.Find("Map"):GetComponent("AreaMap")
        map:UpdateAreaSize(5)
        map:SetColorId({1, 2, 3})
        local zoom = GameObject.Find("Zoom"):GetComponent("AreaZoom")
        zoom:SetColorId({4, 5})
        return map.gameObject.transform.localScale.x, map.mat:GetFloat("_CellNum"), map.curSize,
               zoom.area.name, zoom.border.name, zoom.areaMat == zoom.borderMat
    )");
    ASSERT_EQ(r.size(), 6u);
    // The requested size of 5 is raised to the minimum of 8, which becomes the scale, and the cell
    // count is 8 / 100 = 0.08.
    EXPECT_EQ(r[0].AsNumber(), 8.0);
    EXPECT_FLOAT_EQ(static_cast<float>(r[1].AsNumber()), 0.08f);
    EXPECT_EQ(r[2].AsNumber(), 8.0);
    EXPECT_EQ(r[3].AsString(), "Fill");
    EXPECT_EQ(r[4].AsString(), "Edge");
    // Area and border hold separate material instances, so setting values on one does not touch
    // the other.
    EXPECT_FALSE(r[5].AsBool());

    auto* map = root->transform()->Find("Map")->gameObject()->GetComponent<world::AreaMap>();
    auto* zoom = root->transform()->Find("Zoom")->gameObject()->GetComponent<world::AreaZoom>();
    EXPECT_EQ(map->mat->GetFloatArray("TypeList"), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(zoom->areaMat->GetFloatArray("TypeList"), (std::vector<float>{4, 5}));
    EXPECT_EQ(zoom->borderMat->GetColorArray("_ColorType").size(), 9u);
    EXPECT_FALSE(shared->HasProperty("TypeList")) << "the bundle's material is shared and stays as loaded";
    EXPECT_FALSE(shared->HasProperty("_ColorType"));

    // Without a material the error reaches the script.
    auto err = Run(R"(
        local bare = AreaMap()
        local ok, e = pcall(function() bare:UpdateAreaSize(20) end)
        return ok, tostring(e)
    )");
    EXPECT_FALSE(err[0].AsBool());
    // The script added no renderer, but the message complains about its material, so the object
    // made for a scripted AreaMap already has a SpriteRenderer.
    EXPECT_NE(err[1].AsString().find("its SpriteRenderer has no material"), std::string::npos);
}

}  // namespace
