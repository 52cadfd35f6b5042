#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/SerializedField.h"
#include "engine/assets/Shader.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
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

}  // namespace
}  // namespace kelm::engine
