/*
 * Checks how grass sprites and their manager hand data to the shaders: a sprite packs its sway
 * values into its renderer's colour, while the manager looks after a global keyword and the cell
 * size. An enabled sprite finds the manager and adds an entry to its list, and Apply runs those
 * entries. The shader globals are shared by the whole process, so each test starts and ends with
 * them reset.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "render/GrassCtrlSprite.h"
#include "render/GrassManager.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace kelm::render {
namespace {

using engine::GameObject;
using engine::Shader;

class GrassTest : public test::WorldTest {
protected:
    void SetUp() override { Shader::ResetGlobals(); }
    void TearDown() override { Shader::ResetGlobals(); }

    // The renderer has to be added before the grass component, which logs an error if its object
    // has none.
    GrassCtrlSprite* MakeSprite(const char* name, float scaleY = 1.0f) {
        GameObject* go = Make(name);
        go->transform()->set_localScale({1.0f, scaleY, 1.0f});
        go->AddComponent<engine::SpriteRenderer>();
        return go->AddComponent<GrassCtrlSprite>();
    }
    static engine::Color ColorOf(const GrassCtrlSprite* s) {
        return s->GetComponent<engine::SpriteRenderer>()->color();
    }
};

TEST_F(GrassTest, TheSpriteColourCarriesTheSwayParameters) {
    auto* manager = Make("Grass")->AddComponent<GrassManager>();
    EXPECT_TRUE(Shader::IsKeywordEnabled(GrassManager::kAnimationKeyword));
    // Blue and green are only held to ranges, so fifty sprites are tried; red and alpha must
    // match. The 1e-7 allows for float rounding at the limits of blue.
    for (int i = 0; i < 50; ++i) {
        GrassCtrlSprite* sprite = MakeSprite("Blade", 2.0f);
        sprite->centerOffset = 0.5f;
        sprite->SetCommonData();
        const engine::Color c = ColorOf(sprite);
        EXPECT_FLOAT_EQ(c.a, 1.0f);
        EXPECT_GE(c.b, 0.005f - 1e-7f);
        EXPECT_LE(c.b, 0.02f + 1e-7f);
        EXPECT_FLOAT_EQ(c.r, 0.01f);
        EXPECT_GE(c.g, 0.0f);
        EXPECT_LE(c.g, 0.35f);
        EXPECT_EQ(sprite->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 500);
        EXPECT_TRUE(sprite->startAni());
    }
    manager->cellSize = 0.4f;
    manager->Apply();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(GrassManager::kCellSize), 0.4f);
    manager->set_enabled(false);
    EXPECT_FALSE(Shader::IsKeywordEnabled(GrassManager::kAnimationKeyword));
}

TEST_F(GrassTest, SpritesRegisterWhileEnabledAndApplyWalksASnapshot) {
    auto* manager = Make("Grass")->AddComponent<GrassManager>();
    GrassCtrlSprite* a = MakeSprite("A");
    GrassCtrlSprite* b = MakeSprite("B");
    EXPECT_EQ(manager->GrassData.size(), 2u);
    EXPECT_EQ(manager->grassObj.size(), 2u);
    b->set_enabled(false);
    EXPECT_EQ(manager->GrassData.size(), 1u);
    ASSERT_EQ(manager->grassObj.size(), 1u);
    EXPECT_EQ(manager->grassObj[0].Get(), a->gameObject());

    // A callback that disables sprites and adds one while Apply walks the list.
    int extra = 0;
    // Placed at the front, this callback runs before A's own entry, so A is disabled while Apply
    // is still going through the list. The entry appended here must not run in the same pass,
    // which is why extra stays 0.
    manager->GrassData.insert(manager->GrassData.begin(), engine::lua::LuaCallback<>([&] {
                                  a->set_enabled(false);
                                  manager->GrassData.push_back(engine::lua::LuaCallback<>([&] { ++extra; }));
                              }));
    // Red is set to 0 first, so a non-zero red after Apply shows that A's entry has written the
    // colour.
    a->GetComponent<engine::SpriteRenderer>()->set_color(engine::Color::clear());
    manager->Apply();
    EXPECT_EQ(extra, 0);
    EXPECT_NE(ColorOf(a).r, 0.0f);  // its entry was in the snapshot and it is still alive

    // A destroyed sprite's entry, if one stayed, does nothing; a destroyed manager is a null handle.
    engine::DestroyImmediate(a->gameObject());
    manager->Apply();
    engine::DestroyImmediate(manager->gameObject());
    b->set_enabled(true);
    EXPECT_EQ(b->manager(), nullptr);
}

TEST_F(GrassTest, WithoutAManagerOrSpriteRendererNothingIsWritten) {
    GrassCtrlSprite* lone = MakeSprite("Lone");
    lone->SetCommonData();
    EXPECT_FALSE(lone->startAni());
    EXPECT_EQ(ColorOf(lone).r, 1.0f);  // white as made

    auto* manager = Make("Grass")->AddComponent<GrassManager>();
    // The capture has to start before Bare is made, because the error is logged while the
    // component is being added.
    test::LogCapture log;
    auto* bare = Make("Bare")->AddComponent<GrassCtrlSprite>();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no SpriteRenderer"), 1u);
    EXPECT_EQ(manager->GrassData.size(), 1u);
    // The missing renderer is reported but does not stop the sprite from finding its manager.
    EXPECT_EQ(bare->manager(), manager);
}

}  // namespace
}  // namespace kelm::render
