#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/SerializedField.h"
#include "engine/assets/Shader.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Terrain.h"
#include "engine/render/TrailRenderer.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace kelm::engine {
namespace {

class RendererTest : public test::WorldTest {
protected:
    RendererTest() {
        Screen::SetResolution(800, 600);
        shared = std::make_unique<Material>(Shader::Register("Unlit/Color"), "shared");
        shared->SetFloat("_Glow", 1.0f);
    }
    ~RendererTest() override {
        Screen::Reset();
        Shader::UnregisterAll();
    }

    // Applies one field as a scene would; false for an unknown name.
    static bool SetField(Component& c, std::string_view name, const char* json) {
        const auto value = nlohmann::json::parse(json);
        return c.SetSerializedField(name, SerializedValue(value, nullptr, "test"));
    }

    std::unique_ptr<Material> shared;
};

// Copies of live objects keep drawing: shared materials stay shared, owned ones are copied
// for the copy, and the trail's settings come along without its points.
TEST_F(RendererTest, ACopiedObjectSharesSharedMaterialsAndOwnsCopiesOfOwnedOnes) {
    auto* go = Make("coin");
    auto* mesh = go->AddComponent<MeshRenderer>();
    mesh->set_sharedMaterials({shared.get(), shared.get()});
    Material* own = mesh->materials()[1];
    mesh->set_sharedMaterial(shared.get());
    mesh->set_meshBounds(Bounds(Vector3(0, 1, 0), Vector3(2, 2, 2)));
    mesh->set_sortingOrder(3);
    auto* child = Make("trail", go);
    auto* trail = child->AddComponent<TrailRenderer>();
    trail->set_time(0.5f);
    trail->set_startWidth(0.3f);
    trail->set_textureMode(LineTextureMode::Tile);
    Step();
    ASSERT_GT(trail->positionCount(), 0);

    GameObject* copy = Instantiate(go);
    ASSERT_NE(copy, nullptr);
    auto* mesh2 = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(mesh2, nullptr);
    EXPECT_EQ(mesh2->sharedMaterials()[0], shared.get());
    Material* own2 = mesh2->sharedMaterials()[1];
    ASSERT_NE(own2, nullptr);
    EXPECT_NE(own2, own);
    EXPECT_EQ(mesh2->meshBounds().center, Vector3(0, 1, 0));
    EXPECT_EQ(mesh2->sortingOrder(), 3);
    auto* trail2 = copy->GetComponentInChildren<TrailRenderer>();
    ASSERT_NE(trail2, nullptr);
    EXPECT_FLOAT_EQ(trail2->time(), 0.5f);
    EXPECT_FLOAT_EQ(trail2->startWidth(), 0.3f);
    EXPECT_EQ(trail2->textureMode(), LineTextureMode::Tile);
    EXPECT_EQ(trail2->positionCount(), 0);

    Ref<Material> ownCopy(own2);
    DestroyImmediate(go);
    EXPECT_EQ(mesh2->sharedMaterials()[1], own2) << "the copy's material is its own";
    DestroyImmediate(copy);
    EXPECT_FALSE(ownCopy);
}

TEST_F(RendererTest, OwnedCopyIsMadeOnceAndDestroyedWithTheRendererWhileTheSharedOneSurvives) {
    auto* go = Make("ore");
    auto* r = go->AddComponent<MeshRenderer>();
    r->set_sharedMaterial(shared.get());
    EXPECT_EQ(r->sharedMaterial(), shared.get());

    Material* own = r->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(r->material(), own);  // the second access gives the same copy
    EXPECT_EQ(r->sharedMaterial(), own);
    own->SetFloat("_Glow", 5.0f);
    EXPECT_EQ(shared->GetFloat("_Glow"), 1.0f);

    Ref<Material> ownRef(own);
    world->DestroyImmediate(go);
    EXPECT_FALSE(ownRef);
    EXPECT_TRUE(shared->IsAlive());
}

TEST_F(RendererTest, MaterialsCopiesEverySlotAndSkipsEmptyOnes) {
    auto second = std::make_unique<Material>(*shared);
    auto* r = Make("multi")->AddComponent<MeshRenderer>();
    r->set_sharedMaterials({shared.get(), nullptr, second.get()});
    const auto own = r->materials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_NE(own[0], shared.get());
    EXPECT_EQ(own[1], nullptr);
    EXPECT_NE(own[2], second.get());
    EXPECT_EQ(r->materials(), own);
    // Giving a slot a shared material again does not destroy the copy a caller holds.
    r->set_material(shared.get());
    EXPECT_TRUE(own[0]->IsAlive());
    EXPECT_EQ(r->sharedMaterial(), shared.get());
}

TEST_F(RendererTest, AMaterialDestroyedElsewhereReadsAsAnEmptySlot) {
    auto* r = Make("r")->AddComponent<MeshRenderer>();
    r->set_sharedMaterial(shared.get());
    shared.reset();
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    EXPECT_EQ(r->material(), nullptr);
}

TEST_F(RendererTest, VisibilityFollowsTheCamerasViews) {
    auto* camGo = Make("cam");
    camGo->transform()->set_position({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    auto* go = Make("box");
    auto* r = go->AddComponent<MeshRenderer>();

    struct Case {
        const char* what;
        Vector3 position;
        bool visible;
    };
    // Perspective, 60 degrees vertical at 4:3: at distance 10 the view is about +-5.77 high.
    const Case cases[] = {
        {"in front", {0, 0, 0}, true},
        {"just inside the top edge", {0, 6.0f, 0}, true},
        {"above the view", {0, 7.0f, 0}, false},
        {"behind the camera", {0, 0, -20}, false},
        {"past the far plane", {0, 0, 1000}, false},
    };
    for (const auto& c : cases) {
        go->transform()->set_position(c.position);
        EXPECT_EQ(r->isVisible(), c.visible) << c.what;
    }

    go->transform()->set_position({0, 0, 0});
    r->set_enabled(false);
    EXPECT_FALSE(r->isVisible()) << "disabled";
    r->set_enabled(true);
    cam->set_enabled(false);
    EXPECT_FALSE(r->isVisible()) << "no camera";
}

TEST_F(RendererTest, BoundsFollowTheTransformAndTheMeshBox) {
    auto* go = Make("wall");
    go->transform()->set_position({1, 2, 3});
    go->transform()->set_localScale({2, 1, 1});
    go->transform()->set_eulerAngles({0, 90, 0});
    auto* r = go->AddComponent<MeshRenderer>();
    ASSERT_TRUE(SetField(*r, "meshSize", "[1, 2, 4]"));
    const Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
    // Turned 90 degrees about y: the scaled x extent (1) lies along z, the z extent (2) along x.
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-5f);
}

TEST_F(RendererTest, TrailKeepsPointsForItsTimeAndClearStartsOver) {
    auto* go = Make("trail");
    auto* t = go->AddComponent<TrailRenderer>();
    t->set_time(0.45f);
    t->set_minVertexDistance(0.1f);
    for (int i = 0; i < 4; ++i) {
        go->transform()->set_position({0.06f * i, 0, 0});  // 0.06 apart: every other frame adds a point
        Step(0.1);
    }
    EXPECT_EQ(t->positionCount(), 2);
    for (int i = 0; i < 6; ++i) {
        go->transform()->set_position({1.0f + i, 0, 0});
        Step(0.1);
    }
    // Points older than 0.45 s have gone: those of the last five frames are left.
    EXPECT_EQ(t->positionCount(), 5);
    EXPECT_EQ(t->GetPosition(0), (Vector3{2, 0, 0}));
    EXPECT_EQ(t->GetPosition(4), (Vector3{6, 0, 0}));
    t->Clear();
    EXPECT_EQ(t->positionCount(), 0);
    t->set_emitting(false);
    Step(0.1);
    EXPECT_EQ(t->positionCount(), 0);
}

TEST_F(RendererTest, SimulationAndAnimatorSpeedScaleTheirClocks) {
    auto* go = Make("fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    auto* anim = go->AddComponent<Animator>();
    Step(0.25);  // starts them
    const float p0 = ps->time(), a0 = anim->stateTime();
    Step(0.25);
    EXPECT_FLOAT_EQ(ps->time(), p0 + 0.25f);
    EXPECT_FLOAT_EQ(anim->stateTime(), a0 + 0.25f);

    ps->main().simulationSpeed = 0.0f;
    anim->set_speed(0.0f);
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(ps->time(), p0 + 0.25f);
    EXPECT_FLOAT_EQ(anim->stateTime(), a0 + 0.25f);

    ps->main().simulationSpeed = 2.0f;
    anim->set_speed(2.0f);
    Step(0.25);
    EXPECT_FLOAT_EQ(ps->time(), p0 + 0.75f);
    EXPECT_FLOAT_EQ(anim->stateTime(), a0 + 0.75f);

    ps->main().loop = false;
    ps->main().duration = p0 + 1.0f;
    Step(0.25);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), p0 + 1.0f);
}

TEST_F(RendererTest, FieldsReadAndRefuseWrongTypes) {
    auto* go = Make("all");
    auto* trail = go->AddComponent<TrailRenderer>();
    auto* ps = go->AddComponent<ParticleSystem>();
    auto* anim = go->AddComponent<Animator>();
    auto* terrain = go->AddComponent<Terrain>();

    struct Case {
        Component* target;
        const char* field;
        const char* json;
        std::function<bool()> holds;  // after the field is set
        bool warns;
    };
    const Case cases[] = {
        {trail, "time", "0.15", [&] { return trail->time() == 0.15f; }, false},
        {trail, "time", "-1", [&] { return trail->time() == 0.0f; }, true},
        {trail, "startWidth", "\"wide\"", [&] { return trail->startWidth() == 1.0f; }, true},
        {trail, "endColor", "[1, 1, 0.6, 0]",
         [&] {
             return trail->endColor() == Color{1, 1, 0.6f, 0};
         },
         false},
        {trail, "textureMode", "\"Tile\"", [&] { return trail->textureMode() == LineTextureMode::Tile; }, false},
        {trail, "textureMode", "2", [&] { return trail->textureMode() == LineTextureMode::Tile; }, true},
        {trail, "sortingOrder", "-1", [&] { return trail->sortingOrder() == -1; }, false},
        {trail, "lightmapIndex", "1.5", [&] { return trail->lightmapIndex() == -1; }, true},
        {trail, "materials", "{}", [&] { return trail->sharedMaterials().empty(); }, true},
        {ps, "simulationSpeed", "0.5", [&] { return ps->main().simulationSpeed == 0.5f; }, false},
        {ps, "loop", "1", [&] { return ps->main().loop; }, true},
        {anim, "speed", "3", [&] { return anim->speed() == 3.0f; }, false},
        {anim, "speed", "null", [&] { return anim->speed() == 3.0f; }, true},
        {terrain, "lightmapIndex", "2", [&] { return terrain->lightmapIndex() == 2; }, false},
        {terrain, "lightmapScaleOffset", "[0.5, 0.5, 0.25, 0]",
         [&] {
             return terrain->lightmapScaleOffset() == Vector4{0.5f, 0.5f, 0.25f, 0};
         },
         false},
        {terrain, "lightmapScaleOffset", "[1, 2]",
         [&] {
             return terrain->lightmapScaleOffset() == Vector4{0.5f, 0.5f, 0.25f, 0};
         },
         true},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_TRUE(SetField(*c.target, c.field, c.json)) << c.field;
        EXPECT_TRUE(c.holds()) << c.field << " = " << c.json;
        EXPECT_EQ(log.Count(LogLevel::Warning) > 0, c.warns) << c.field << " = " << c.json;
    }
    EXPECT_FALSE(SetField(*terrain, "heightmap", "1"));
}

}  // namespace
}  // namespace kelm::engine
