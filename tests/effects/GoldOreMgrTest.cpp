/*
 * Checks how the ore manager lists the ores under "ground/ore" and swaps an ore's material for a
 * highlight and back. The manager reads the scene when Instance() first creates it, so each test
 * builds the reference object and the ores before that call. A trigger writes the current time
 * into the single highlight material and shows it on the ore; stepped frames then carry the clock
 * to the moment when the ore's own material returns. Tests that look at messages place their
 * LogCapture before or after Instance(), depending on whether the creation messages matter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/GoldOreMgr.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace kelm::test {
namespace {

using effects::GoldOreMgr;
using engine::GameObject;
using engine::LogLevel;
using engine::Material;
using engine::MeshRenderer;

// A scene with the highlight's reference object and ores under "ground/ore".
class GoldOreTest : public WorldTest {
protected:
    GoldOreTest() {
        highlight = std::make_unique<Material>(engine::Shader::Register("Custom/OreHighlight"), "highlight");
        rock = std::make_unique<Material>(engine::Shader::Register("Standard"), "rock");
    }
    ~GoldOreTest() override {
        // The world is a base member and would otherwise outlive highlight and rock, which its
        // renderers refer to by plain pointer.
        world.reset();
        engine::Shader::UnregisterAll();
    }

    void MakeReference() {
        auto* ref = Make("Jinkuang_xinbian", Make("temp"));
        ref->AddComponent<MeshRenderer>()->set_sharedMaterial(highlight.get());
    }
    // Ores in child order; an empty name stands for a child without a renderer.
    void MakeOres(const std::vector<std::string>& names) {
        GameObject* parent = Make("ore", Make("ground"));
        for (const auto& n : names) {
            // Such a child must not turn up in the manager's list, nor in its count.
            if (n.empty()) {
                Make("label", parent);
                continue;
            }
            // All ores start with the same material, so a test can tell an ore's private copy from
            // the shared original.
            Make(n, parent)->AddComponent<MeshRenderer>()->set_sharedMaterial(rock.get());
        }
    }
    static std::vector<std::string> Names(const GoldOreMgr& m) {
        std::vector<std::string> out;
        for (const auto& ore : m.GetAllOres()) out.push_back(ore->name());
        return out;
    }
    static Material* Shown(GameObject* ore) { return ore->GetComponent<MeshRenderer>()->sharedMaterial(); }

    std::unique_ptr<Material> highlight;
    std::unique_ptr<Material> rock;
};

TEST_F(GoldOreTest, OresAreListedByNameAsTheRootCollatorOrdersThem) {
    // The children as they are created, and the names as the manager should list them.
    struct Row {
        std::vector<std::string> children;
        std::vector<std::string> order;
    };
    // In the first row ore10 precedes ore2 because digits compare as characters, not as numbers,
    // and the child without a renderer is gone. The last row shows the tie rule: the same letter
    // in lower case comes before upper case.
    const Row rows[] = {
        {{"ore2", "ore10", "", "ore1"}, {"ore1", "ore10", "ore2"}},
        // Byte order would put "Ore2" first; the collator compares letters before case.
        {{"Ore2", "ore10"}, {"ore10", "Ore2"}},
        {{"b", "A", "a", "B"}, {"a", "A", "b", "B"}},
    };
    for (const Row& row : rows) {
        // The manager goes with the old world, so Instance() builds a new list for each row
        // instead of returning the previous one.
        world = std::make_unique<engine::World>(&clock);
        MakeReference();
        MakeOres(row.children);
        LogCapture log;
        GoldOreMgr* m = GoldOreMgr::Instance();
        EXPECT_EQ(Names(*m), row.order);
        // The message counts listed ores, not children: the first row has four children and
        // reports 3.
        EXPECT_TRUE(log.Contains("找到 " + std::to_string(row.order.size()) + " 个金矿"));
        for (size_t i = 0; i < row.order.size(); ++i)
            EXPECT_EQ(m->GetOreAtIndex(static_cast<int>(i))->name(), row.order[i]);
    }
    // Plain string comparison gives the opposite answer for this pair, which shows that NameLess
    // does not compare bytes.
    EXPECT_LT(std::string("Ore2"), std::string("ore10"));
    EXPECT_TRUE(GoldOreMgr::NameLess("ore10", "Ore2"));
    EXPECT_FALSE(GoldOreMgr::NameLess("Ore2", "ore10"));
}

TEST_F(GoldOreTest, AnIndexOutsideTheListGivesNothingAndNoLog) {
    MakeReference();
    MakeOres({"ore1", "ore2"});
    GoldOreMgr* m = GoldOreMgr::Instance();
    // Capturing starts after the manager exists, because its creation logs the number of ores
    // found.
    LogCapture log;
    // 2 is the first index past the end of a list of two.
    for (int index : {-1, 2, 1000}) EXPECT_EQ(m->GetOreAtIndex(index), nullptr) << index;
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GoldOreTest, AHighlightShowsForTheDurationPlusAMarginThenTheOresOwnMaterialReturns) {
    MakeReference();
    MakeOres({"ore1", "ore2"});
    GoldOreMgr* m = GoldOreMgr::Instance();
    GameObject* ore = m->GetOreAtIndex(0);
    Material* own = Shown(ore);
    EXPECT_NE(own, rock.get()) << "listing gives the ore its own copy";
    EXPECT_EQ(m->OreMaterial(ore), own);

    // Moves the clock away from zero, so a start time that was never written could not pass for
    // the right one.
    Frames(10, 0.01);
    const double at = world->time().time();
    m->TriggerOreAnimation(ore, 7);
    Material* special = m->SpecialMaterial();
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(Shown(ore), special);
    EXPECT_FLOAT_EQ(special->GetFloat("_ScaleStart"), static_cast<float>(at));
    EXPECT_FLOAT_EQ(special->GetFloat("_AnimDuration"), 0.15f);
    // 0.19 s after the trigger the highlight is still up, although the animation lasts 0.15 s. Two
    // more frames make 0.21 s and the ore is restored, so the restore falls between those two
    // times.
    Frames(19, 0.01);
    EXPECT_EQ(Shown(ore), special);
    Frames(2, 0.01);
    EXPECT_EQ(Shown(ore), own);
    // The reference object's renderer keeps its material; only the copy was changed.
    EXPECT_EQ(GameObject::Find("temp/Jinkuang_xinbian")->GetComponent<MeshRenderer>()->sharedMaterial(),
              highlight.get());
    EXPECT_NE(special, highlight.get());
    // The start time went into the manager's copy, so the reference material never gained the
    // property.
    EXPECT_FALSE(highlight->HasProperty("_ScaleStart"));
}

TEST_F(GoldOreTest, TwoOresTriggeredApartEachGetTheirMaterialBackAtTheirOwnTime) {
    MakeReference();
    MakeOres({"ore1", "ore2"});
    GoldOreMgr* m = GoldOreMgr::Instance();
    GameObject* first = m->GetOreAtIndex(0);
    GameObject* second = m->GetOreAtIndex(1);
    m->TriggerOreAnimation(first, 0);
    Frames(10, 0.01);
    const double secondAt = world->time().time();
    m->TriggerOreAnimation(second, 0);
    EXPECT_EQ(Shown(first), m->SpecialMaterial());
    EXPECT_EQ(Shown(second), m->SpecialMaterial());
    // Both ores show the same material object, so it holds one start time and the later trigger
    // overwrites the earlier.
    EXPECT_FLOAT_EQ(m->SpecialMaterial()->GetFloat("_ScaleStart"), static_cast<float>(secondAt));
    Frames(11, 0.01);  // 0.21 s after the first trigger
    EXPECT_EQ(Shown(first), m->OreMaterial(first));
    EXPECT_EQ(Shown(second), m->SpecialMaterial());
    // Now 0.31 s after the first trigger and 0.21 s after the second, so the second ore is due as
    // well.
    Frames(10, 0.01);
    EXPECT_EQ(Shown(second), m->OreMaterial(second));
}

TEST_F(GoldOreTest, ASecondTriggerBeforeTheRestoreStillEndsWithTheOresOwnMaterial) {
    MakeReference();
    MakeOres({"ore1"});
    GoldOreMgr* m = GoldOreMgr::Instance();
    GameObject* ore = m->GetOreAtIndex(0);
    m->TriggerOreAnimation(ore, 0);
    Frames(10, 0.01);
    // The ore shows the highlight at this moment. Taking the shown material for the ore's own
    // would make the highlight permanent.
    m->TriggerOreAnimation(ore, 0);
    // Long enough for the restores of both triggers to have run.
    Frames(40, 0.01);
    EXPECT_EQ(Shown(ore), m->OreMaterial(ore));
}

TEST_F(GoldOreTest, TheDurationIsClampedToATenthAndOneSecond) {
    MakeReference();
    MakeOres({"ore1"});
    GoldOreMgr* m = GoldOreMgr::Instance();
    // Only the first entry names its type; the others are converted to it. 5.0 comes back as 1.0,
    // -1.0 as 0.1, and 0.5 is kept.
    for (auto [given, stored] : {std::pair{0.05f, 0.1f}, {5.0f, 1.0f}, {0.5f, 0.5f}, {-1.0f, 0.1f}}) {
        m->SetAnimationDuration(given);
        EXPECT_FLOAT_EQ(m->AnimationDuration(), stored) << given;
    }
}

TEST_F(GoldOreTest, WithoutTheReferenceObjectEveryTriggerReportsTheMissingMaterial) {
    MakeOres({"ore1"});
    LogCapture log;
    GoldOreMgr* m = GoldOreMgr::Instance();
    // Reported once, at creation, and the ores are listed all the same.
    EXPECT_EQ(log.Count(LogLevel::Error, "无法在场景中找到对象: temp/Jinkuang_xinbian"), 1u);
    GameObject* ore = m->GetOreAtIndex(0);
    Material* own = Shown(ore);
    m->TriggerOreAnimation(ore, 0);
    // A null ore gives the same error, so the check for the material comes before any look at the
    // ore.
    m->TriggerOreAnimation(nullptr, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "特殊材质未获取，无法触发动画"), 2u);
    EXPECT_EQ(Shown(ore), own);
}

TEST_F(GoldOreTest, AReferenceWithoutAMaterialAndAMissingOreParentAreReported) {
    auto* ref = Make("Jinkuang_xinbian", Make("temp"));
    // The renderer is there but has no material, which gets a different message from a missing
    // object.
    ref->AddComponent<MeshRenderer>();
    LogCapture log;
    GoldOreMgr* m = GoldOreMgr::Instance();
    EXPECT_EQ(log.Count(LogLevel::Error, "对象 temp/Jinkuang_xinbian 没有Drawable组件或材质为空"), 1u);
    // The first problem does not end the creation: the missing parent is reported as well.
    EXPECT_EQ(log.Count(LogLevel::Error, "无法找到ground/ore对象！"), 1u);
    EXPECT_TRUE(m->GetAllOres().empty());
    EXPECT_EQ(m->GetOreAtIndex(0), nullptr);
}

TEST_F(GoldOreTest, AnUnlistedOreIsLeftAloneWithoutALog) {
    MakeReference();
    MakeOres({"ore1"});
    GoldOreMgr* m = GoldOreMgr::Instance();
    // It has a renderer and a material, so being absent from the list is the only reason to ignore
    // it.
    GameObject* stranger = Make("ore9");
    stranger->AddComponent<MeshRenderer>()->set_sharedMaterial(rock.get());
    LogCapture log;
    m->TriggerOreAnimation(stranger, 0);
    EXPECT_EQ(Shown(stranger), rock.get());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GoldOreTest, TheHighlightGoesWithTheManagerAndOresGetTheirOwnMaterialBack) {
    MakeReference();
    MakeOres({"ore1", "ore2"});
    GoldOreMgr* m = GoldOreMgr::Instance();
    GameObject* ore = m->GetOreAtIndex(0);
    GameObject* doomed = m->GetOreAtIndex(1);
    Material* own = m->OreMaterial(ore);
    m->TriggerOreAnimation(ore, 0);
    m->TriggerOreAnimation(doomed, 0);
    // The Ref turns false once its object is destroyed, so it can be asked later, when the plain
    // pointer could not be used.
    engine::Ref<Material> special(m->SpecialMaterial());
    engine::DestroyImmediate(doomed);  // its restore is skipped
    // No frame runs between the trigger and this call, so the ore gets its material back from the
    // destruction itself, not from the timer.
    engine::DestroyImmediate(m->gameObject());
    EXPECT_FALSE(special);
    EXPECT_EQ(Shown(ore), own);
    // Passes the time at which the restore would have been due, to show that nothing changes
    // afterwards.
    Frames(30, 0.01);
    EXPECT_EQ(Shown(ore), own);
}

}  // namespace
}  // namespace kelm::test
