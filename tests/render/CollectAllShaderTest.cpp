/*
 * Builds small scenes, lets a CollectAllShader gather the shaders in use and checks both the
 * gathered entries and the logged report. Some tests call the collection directly and read
 * shaderUsage; the last one advances frames and lets the component's own timer produce the log.
 * The local clock is fixed before the collector is created, so recorded and printed times are
 * exact. Entries are compared in order, which makes the order of gathering part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/device/LocalTime.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/ui/Graphic.h"
#include "render/CollectAllShader.h"
#include "render/support/RenderPipelineFixture.h"
#include "support/LogCapture.h"

namespace kelm::render {
namespace {

// Whole days plus 46507 seconds, which is 12:55:07; the day count does not show in the report.
constexpr int64_t kFiveToOnePm = 20000 * 86400LL + 12 * 3600 + 55 * 60 + 7;

class CollectAllShaderTest : public test::RenderPipelineTest {
protected:
    CollectAllShaderTest() {
        engine::LocalTime::Set(kFiveToOnePm);
        collector = Make("Collector")->AddComponent<CollectAllShader>();
    }
    // Removes the fixed time, which is global and would otherwise carry over into later tests.
    ~CollectAllShaderTest() override { engine::LocalTime::Set(std::nullopt); }

    // Keeps the collector's own order and does not sort, so the comparisons below also pin the
    // order.
    std::vector<std::string> Reported() const {
        std::vector<std::string> names;
        for (const auto& e : collector->shaderUsage()) names.push_back(e.shaderName);
        return names;
    }

    CollectAllShader* collector = nullptr;
};

TEST_F(CollectAllShaderTest, ReportsWhatVisibleRenderersGraphicsAndAllParticleRenderersUse) {
    Mesh("Hero", character.get());
    Mesh("Hero", character.get());  // same name, same shader: one name
    Mesh("Offscreen", plain.get(), 0, false);
    auto* disabled = Mesh("Disabled", plain.get());
    // The object stays active and in the scene; switching off the renderer alone is enough to
    // leave it out.
    disabled->set_enabled(false);
    engine::DestroyImmediate(Mesh("Destroyed", plain.get()));
    engine::Material gone(plainShader, "Gone");
    // Two unusable slots, one empty and one whose material is destroyed on the next line. The
    // material is a local, so its storage outlives that destruction and the slot does not point at
    // freed memory.
    Mesh("LostMaterial", &gone)->set_sharedMaterials({nullptr, &gone});
    engine::DestroyImmediate(&gone);

    engine::Shader* particleShader = engine::Shader::Register("Test/Particles");
    engine::Material sparks(particleShader, "Sparks");
    auto* fx = Make("Sparks");
    fx->transform()->set_position({0, 0, -50});  // behind the camera
    // Reported although it is behind the camera: visibility is not asked of particle renderers,
    // unlike the offscreen mesh above.
    fx->AddComponent<engine::ParticleSystemRenderer>()->set_sharedMaterial(&sparks);

    engine::Shader* uiShader = engine::Shader::Register("Test/UI");
    engine::Material panel(uiShader, "Panel");
    Make("Panel")->AddComponent<engine::ui::Graphic>()->set_material(&panel);
    auto* hiddenGraphic = Make("HiddenPanel")->AddComponent<engine::ui::Graphic>();
    hiddenGraphic->set_material(plain.get());
    // Deactivated after the material is set, so being inactive is the reason Test/Plain does not
    // appear through this graphic.
    hiddenGraphic->gameObject()->SetActive(false);
    Make("Bare")->AddComponent<engine::ui::Graphic>();  // no material

    // Made from a shader name that was not registered, so there is no shader to report for it.
    engine::Material unregistered(std::string("Test/NotRegistered"), "Loose");
    Mesh("Loose", &unregistered);

    collector->CollectCurrentShaders();
    // The order goes by kind, not by creation: meshes, then graphics, then particles, though the
    // particle object was made before the panel.
    EXPECT_EQ(Reported(), (std::vector<std::string>{"Test/Character", "Test/UI", "Test/Particles"}));
    const auto& hero = collector->shaderUsage().at(0).info;
    EXPECT_EQ(hero.FirstSeenSceneObject, "Hero");
    // Object names are held once, so two objects both called Hero give one entry.
    EXPECT_EQ(hero.UsedBySceneObjects, (std::vector<std::string>{"Hero"}));
    EXPECT_EQ(hero.FirstSeenTime, kFiveToOnePm);

    // Each collection holds the current frame only.
    engine::DestroyImmediate(fx);
    // The destroyed object was the one user of Test/Particles, so the entry must disappear instead
    // of surviving from the first collection.
    collector->CollectCurrentShaders();
    EXPECT_EQ(Reported(), (std::vector<std::string>{"Test/Character", "Test/UI"}));
}

TEST_F(CollectAllShaderTest, LookingLeavesRenderersOnTheirSharedMaterials) {
    auto* hero = Mesh("Hero", character.get());
    hero->set_sharedMaterials({character.get(), plain.get()});
    collector->CollectCurrentShaders();
    // Compares pointers, so a per-renderer copy made by reading the materials would show up even
    // if its contents were equal.
    EXPECT_EQ(hero->sharedMaterials(), (std::vector<engine::Material*>{character.get(), plain.get()}));
    EXPECT_EQ(Reported(), (std::vector<std::string>{"Test/Character", "Test/Plain"}));
}

TEST_F(CollectAllShaderTest, TheReportIsLoggedEveryTenSecondsInItsExactLines) {
    Mesh("Hero", character.get());
    Mesh("Sidekick", character.get());
    Mesh("Crate", plain.get());
    test::LogCapture log;
    // 0.25 is exact in binary, so forty frames add up to exactly 10.0 s, one frame short of the
    // due time.
    Frames(40, 0.25);  // Start runs in the first frame, at 0.25 s: the report is due at 10.25 s
    EXPECT_FALSE(log.Contains("Runtime Shader Collection"));
    Step(0.25);
    std::vector<std::string> lines;
    // Lines of other levels are left out; the Info lines must match the whole list, so an extra
    // one fails too.
    for (const auto& l : log.Lines())
        if (l.level == engine::LogLevel::Info) lines.push_back(l.text);
    const std::vector<std::string> want = {
        "=== Runtime Shader Collection Results (Time: 12:55:07) ===",
        "Total Unique Shaders: 2",
        "---------------------------------------",
        "Shader: <color=green>Test/Character</color>",
        "First seen on: Hero",
        "First seen time: 12:55:07",
        "Used by 2 objects:",
        "  - Hero",
        "  - Sidekick",
        "---------------------------------------",
        "Shader: <color=green>Test/Plain</color>",
        "First seen on: Crate",
        "First seen time: 12:55:07",
        "Used by 1 objects:",
        "  - Crate",
        "---------------------------------------",
        "=== Collection Complete ===",
    };
    EXPECT_EQ(lines, want);
    EXPECT_TRUE(collector->gameObject()->keepAcrossSceneLoads());

    log.Clear();
    // The next report is due at 20.25 s. These 39 frames reach 20.0 s, and the step after them
    // gets there.
    Frames(39, 0.25);
    EXPECT_FALSE(log.Contains("Runtime Shader Collection"));
    Step(0.25);
    EXPECT_TRUE(log.Contains("Runtime Shader Collection"));
}

}  // namespace
}  // namespace kelm::render
