// The area overlay on its sprite renderer: the palette, the types and the size go to the
// renderer's own material instance, never to the shared material.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "world/AreaMap.h"

using namespace kelm;
using engine::Color;
using engine::LogLevel;
using engine::Material;
using engine::SpriteRenderer;
using engine::Vector3;
using test::LogCapture;
using world::AreaMap;

namespace {

class AreaMapTest : public test::WorldTest {
protected:
    // The fixture owns the shared material and renderers receive a raw pointer to it, so it has to
    // outlive the objects of the test.
    AreaMapTest() : shared(std::make_unique<Material>(std::string("Overlay/Area"), "overlay")) {}

    // The order matters: AreaMap takes its material instance from the renderer as soon as it is
    // added, so renderer and material must be in place by then.
    AreaMap* MakeMap() {
        go = Make("area");
        renderer = go->AddComponent<SpriteRenderer>();
        renderer->set_sharedMaterial(shared.get());
        return go->AddComponent<AreaMap>();
    }

    std::unique_ptr<Material> shared;
    engine::GameObject* go = nullptr;
    SpriteRenderer* renderer = nullptr;
};

TEST_F(AreaMapTest, TakesItsRendererInstanceAndGivesItThePalette) {
    AreaMap* map = MakeMap();
    Material* instance = map->mat.Get();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, shared.get());
    // Once the instance exists, the renderer reports it as its sharedMaterial, in place of the
    // material it was given.
    EXPECT_EQ(renderer->sharedMaterial(), instance);
    const std::vector<Color> palette = instance->GetColorArray("_ColorType");
    ASSERT_EQ(palette.size(), 9u);
    EXPECT_EQ(palette[0], (Color{0.58f, 0.65f, 0.69f, 1}));
    EXPECT_EQ(palette[7], (Color{1.00f, 0.47f, 0.90f, 1}));
    EXPECT_EQ(palette[8], (Color{0.39f, 0.85f, 0.78f, 1}));
    EXPECT_FALSE(shared->HasProperty("_ColorType"));
}

TEST_F(AreaMapTest, SizeIsAtLeastEightAndSetsScaleAndCellCount) {
    AreaMap* map = MakeMap();
    struct Case {
        float size, scale, cellNum;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The size is raised to at least 8 and the cell count is the result divided by 100: 300 gives
    // 3, 8.5 gives 0.085 and -20 gives 0.08. NaN compares false with everything, so the limit has
    // to be written in a way that also turns it into 8.
    for (const Case& c : {Case{5, 8, 0.08f}, Case{300, 300, 3}, Case{8, 8, 0.08f}, Case{8.5f, 8.5f, 0.085f},
                          Case{-20, 8, 0.08f}, Case{nan, 8, 0.08f}}) {
        map->UpdateAreaSize(c.size);
        EXPECT_EQ(map->curSize, c.scale) << c.size;
        EXPECT_EQ(go->transform()->localScale(), (Vector3{c.scale, c.scale, c.scale})) << c.size;
        EXPECT_FLOAT_EQ(map->mat->GetFloat("_CellNum"), c.cellNum) << c.size;
    }
    // The list is passed on as it is, with its order and the repeated 1 kept.
    map->SetColorId({3, 1, 4, 1, 5});
    EXPECT_EQ(map->mat->GetFloatArray("TypeList"), (std::vector<float>{3, 1, 4, 1, 5}));
    EXPECT_FALSE(shared->HasProperty("_CellNum"));
    EXPECT_FALSE(shared->HasProperty("TypeList"));
}

TEST_F(AreaMapTest, WithoutARendererOrAMaterialEveryCallRaisesAndNothingChanges) {
    struct Case {
        const char* name;
        bool addRenderer;
        const char* reason;
    };
    for (const Case& c : {Case{"bare", false, "has no SpriteRenderer"}, Case{"plain", true, "has no material"}}) {
        // A fresh capture for each case keeps the counts of exactly one error separate.
        LogCapture cap;
        auto* obj = Make(c.name);
        if (c.addRenderer) obj->AddComponent<SpriteRenderer>();
        auto* map = obj->AddComponent<AreaMap>();
        // Adding the component does not throw here. It logs the reason once and stays on the
        // object without a material.
        EXPECT_EQ(cap.Count(LogLevel::Error, c.reason), 1u) << c.name;
        EXPECT_EQ(map->mat.Get(), nullptr);
        EXPECT_THROW(map->UpdateAreaSize(50), std::runtime_error) << c.name;
        EXPECT_THROW(map->SetColorId({1}), std::runtime_error) << c.name;
        EXPECT_EQ(cap.Count(LogLevel::Error, "AreaMap.UpdateAreaSize"), 1u) << c.name;
        // The material is checked before anything is written, so a failed call leaves scale and
        // curSize at their initial values.
        EXPECT_EQ(obj->transform()->localScale(), (Vector3{1, 1, 1})) << c.name;
        EXPECT_EQ(map->curSize, 0.0f);

        // Once the renderer and its material are there, the overlay works.
        auto* r = obj->GetComponent<SpriteRenderer>();
        if (!r) r = obj->AddComponent<SpriteRenderer>();
        r->set_sharedMaterial(shared.get());
        // The component is not added again: the call itself fetches the instance that was missing
        // and gives it the palette before applying the size.
        map->UpdateAreaSize(50);
        ASSERT_NE(map->mat.Get(), nullptr);
        EXPECT_EQ(map->mat->GetColorArray("_ColorType").size(), 9u);
        EXPECT_EQ(obj->transform()->localScale(), (Vector3{50, 50, 50}));
    }
}

TEST_F(AreaMapTest, TheInstanceGoesWithTheComponentAndTheRendererGetsTheSharedMaterialBack) {
    AreaMap* map = MakeMap();
    // The reference is copied because map, and its mat field with it, is gone after the next line.
    engine::Ref<Material> instance = map->mat;
    // DestroyImmediate acts at once, so the checks follow without a Step, unlike with Destroy
    // below.
    engine::DestroyImmediate(map);
    EXPECT_FALSE(instance.IsAlive());
    EXPECT_EQ(renderer->sharedMaterial(), shared.get());
    EXPECT_FALSE(shared->HasProperty("_ColorType"));

    // Gone with the whole object, the other way round, without a fault.
    AreaMap* again = go->AddComponent<AreaMap>();
    instance = again->mat;
    ASSERT_TRUE(instance.IsAlive());
    // Here renderer and component go in the same step, so cleaning up must not depend on the
    // renderer still being there. The instance dies, while the shared material belongs to the
    // fixture and stays.
    engine::Destroy(go);
    Step();
    EXPECT_FALSE(instance.IsAlive());
    EXPECT_FALSE(engine::IsNull(shared.get()));
}

}  // namespace
