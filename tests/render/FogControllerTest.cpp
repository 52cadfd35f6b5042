/*
 * Puts a FogController on a map mesh and checks its mask, its marks and its timed reveal. InitData
 * fixes the mask size and step timing, InitFog draws the mask and SetFogBuffer marks cells.
 * PlayFogAnim then takes the marked cells along the curve to zero over several frames and calls
 * back. The calls depend on that order, and several tests check what happens when it is broken.
 * Time moves only through Step and Frames, so a frame length slightly above the step wait advances
 * a reveal one step per frame.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/TexelFormat.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "engine/object/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "render/FogController.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/WorldFixture.h"

namespace kelm::render {
namespace {

using engine::LogLevel;
using engine::Material;
using engine::Ref;

// A map mesh with a material, and a fog controller on it (started).
class FogTest : public test::WorldTest {
protected:
    void SetUp() override {
        origin = std::make_unique<Material>("Test/FogMap", "MapMaterial");
        // A recognisable value, used later to tell that a material copy was taken from this one.
        origin->SetFloat("_Tint", 0.25f);
        map = Make("Map");
        renderer = map->AddComponent<engine::MeshRenderer>();
        renderer->set_sharedMaterial(origin.get());
        fog = map->AddComponent<FogController>();
        // Runs one frame so the controller has started before a test calls it.
        Step();
    }

    // Byte value of a cell of the mask's level 0.
    uint8_t Cell(int32_t cell) const { return fog->fogTexture()->texels().Level(0)[cell]; }
    static std::vector<int32_t> Cells(int n) {
        std::vector<int32_t> v(static_cast<size_t>(n));
        std::iota(v.begin(), v.end(), 0);
        return v;
    }
    // Encodes with the engine's own R8 encoder, so expected bytes share its rounding; the format
    // stores red alone, so the other channels do not matter.
    static uint8_t R8(float v) {
        uint8_t b = 0;
        engine::TexelFormat::For(engine::TextureFormat::R8).Encode(engine::Color{v, 1, 1, 1}, &b);
        return b;
    }
    // Holds a reference to the counter, which must outlive any frame in which the reveal can still
    // call back.
    FogController::Callback Counting(int& calls) {
        return FogController::Callback([&calls] { ++calls; });
    }

    std::unique_ptr<Material> origin;
    engine::GameObject* map = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    FogController* fog = nullptr;
};

// One wait of the reveal per frame: a frame a little longer than a step.
constexpr double kStepFrame = 1.0 / 30.0 + 1e-6;

TEST_F(FogTest, ARevealWritesEveryStepOfTheCurveThenZeroThenCallsBack) {
    fog->InitData(8, 8, 30, 1);
    EXPECT_EQ(fog->totalFrame(), 30);
    EXPECT_FLOAT_EQ(fog->waitYield(), 1.0f / 30.0f);
    fog->disappearCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    fog->InitFog({}, false);  // every cell marked, clear
    int calls = 0;
    fog->PlayFogAnim(Counting(calls));

    std::vector<uint8_t> written;
    // The limit of 40 ends the loop if the callback never comes; 31 frames are expected.
    for (int frame = 0; frame < 40 && calls == 0; ++frame) {
        Step(kStepFrame);
        // The last cell of the 8 x 8 mask, so a write that stopped short of the end would be
        // noticed.
        written.push_back(Cell(63));
    }
    std::vector<uint8_t> expected;
    // Step i samples the curve at i / 30, from 0 to 29 / 30, so the curve's end is never sampled.
    // The final zero is a write of its own, which makes 31 values.
    for (int i = 0; i < 30; ++i) expected.push_back(R8(fog->disappearCurve->Evaluate(static_cast<float>(i / 30.0))));
    expected.push_back(0);
    // Guards the comparison: a curve that gave zeros throughout would otherwise match a mask that
    // was never written.
    ASSERT_EQ(expected.front(), 255);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fog->markedCount(), 0u);
    // Further frames must not call back a second time.
    Frames(5, kStepFrame);
    EXPECT_EQ(calls, 1);
}

// The step count is frames times seconds, raised to at least 1: -4 x 2 is -8 and becomes 1, while
// 65536 x 65536 is 2^32 and would not fit in 32 bits.
TEST_F(FogTest, StepCountsAreSixtyFourBitAndAtLeastOne) {
    struct Case {
        int frames, seconds;
        int64_t total;
    } cases[] = {{30, 1, 30}, {0, 5, 1}, {3, 0, 1}, {-4, 2, 1}, {65536, 65536, int64_t{1} << 32}};
    for (const Case& c : cases) {
        fog->InitData(4, 4, c.frames, c.seconds);
        EXPECT_EQ(fog->totalFrame(), c.total) << c.frames << " x " << c.seconds;
    }
    // A reveal of the one step still runs to its end and calls back.
    fog->InitData(4, 4, 0, 1);
    fog->InitFog({}, false);
    int calls = 0;
    fog->PlayFogAnim(Counting(calls));
    // After 1.8 s the callback is still due; by 3.0 s it has come.
    Frames(3, 0.6);  // the one step's wait is the whole second
    EXPECT_EQ(calls, 0);
    Frames(2, 0.6);
    EXPECT_EQ(calls, 1);
}

TEST_F(FogTest, CellIndexesRunAlongRowsFromTheBottom) {
    fog->InitData(4, 2, 30, 1);
    // Cell 5 in a mask 4 wide is 1 * 4 + 1, so column 1 of row 1. In the next mip it is the one
    // lit cell of its four: 255 / 4 = 63.75, stored as 64.
    fog->InitFog({5}, false);
    // All eight cells get a mark, the unlisted ones as clear.
    EXPECT_EQ(fog->markedCount(), 8u);
    for (int32_t cell = 0; cell < 8; ++cell)
        EXPECT_EQ(fog->MarkOf(cell), cell == 5 ? FogController::kMarkedFogged : FogController::kMarkedClear);
    // One past the last cell; asking for it is allowed and answers unmarked.
    EXPECT_EQ(fog->MarkOf(8), FogController::kUnmarked);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_FLOAT_EQ(fog->fogTexture()->GetPixel(x, y).r, (x == 1 && y == 1) ? 1.0f : 0.0f) << x << "," << y;
    // Mips follow: the 2 x 1 level averages cells 0, 1, 4, 5.
    EXPECT_EQ(fog->fogTexture()->texels().Level(1)[0], 64);
    EXPECT_EQ(fog->fogMaterial()->GetTexture("_MaskTex"), fog->fogTexture());
}

TEST_F(FogTest, TheWrittenPngDecodesToTheMask) {
    // An odd width of 5 would expose row padding or alignment in the written image, and an uneven
    // pattern would expose a flip.
    fog->InitData(5, 3, 30, 1);
    fog->InitFog({1, 5, 13, 14}, true);
    test::TempDir dir;
    ASSERT_TRUE(fog->WriteTexture(dir / "fog/mask.png"));
    ASSERT_TRUE(fog->WriteTexture(dir / "fog/mask.png"));  // replaces the file
    const std::string file = dir.Read("fog/mask.png");
    const std::optional<test::DecodedPng> png = test::DecodePng(file);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, 5);
    EXPECT_EQ(png->h, 3);
    // The pixel index below assumes one byte per pixel, so the test stops here if there are more
    // channels.
    ASSERT_EQ(png->comp, 1);
    // The image's top row is the mask's last row.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(png->pixels[(2 - r) * 5 + c], Cell(r * 5 + c)) << c << "," << r;
    // Shows that the loop above did not merely compare two blank images.
    EXPECT_EQ(Cell(13), 255);
}

TEST_F(FogTest, MarksReplaceEachOtherAndIndexesOutsideAreSkippedWithOneWarning) {
    fog->InitData(4, 2, 30, 1);
    test::LogCapture log;
    // Cells run from 0 to 7, so -1, 8 and INT_MAX are skipped with a single shared warning while
    // cell 3 is still marked.
    fog->SetFogBuffer({3, -1, 8, INT_MAX}, true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("3 cell index(es) outside the 4 x 2 mask skipped (first: -1)"));
    // The later mark replaces the earlier one, so the count stays at 1.
    fog->SetFogBuffer({3}, false);
    EXPECT_EQ(fog->MarkOf(3), FogController::kMarkedClear);
    EXPECT_EQ(fog->markedCount(), 1u);
}

TEST_F(FogTest, RefusedSizesChangeNothing) {
    fog->InitData(4, 2, 30, 1);
    fog->InitFog({5}, false);
    // Kept to check identity: a refused call must not even rebuild an equal mask.
    engine::Texture2D* mask = fog->fogTexture();
    struct Case {
        int w, h;
    } cases[] = {{0, 4}, {4, 0}, {-3, 2}, {16385, 1}, {16384, 16384}, {INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        test::LogCapture log;
        fog->InitData(c.w, c.h, 30, 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "mask is refused"), 1u) << c.w << " x " << c.h;
        EXPECT_EQ(fog->width(), 4);
        EXPECT_EQ(fog->height(), 2);
        EXPECT_EQ(fog->fogTexture(), mask);
        EXPECT_EQ(fog->markedCount(), 8u);
    }
}

TEST_F(FogTest, CallsBeforeInitialisationLogAndReturn) {
    int calls = 0;
    test::TempDir dir;
    {
        // This capture ends with its block, so the errors before InitData are counted apart from
        // those before InitFog.
        test::LogCapture log;
        fog->SetFogBuffer({1}, true);
        fog->InitFog({1}, true);
        EXPECT_EQ(log.Count(LogLevel::Error, "before InitData"), 2u);
    }
    fog->InitData(4, 2, 30, 1);
    test::LogCapture log;
    // The size is known by now but no mask exists, so the three calls log one error each.
    fog->RefreshFog(true);
    fog->PlayFogAnim(Counting(calls));
    EXPECT_FALSE(fog->WriteTexture(dir / "mask.png"));
    EXPECT_EQ(log.Count(LogLevel::Error, "before InitFog"), 3u);
    // Long frames show that the refused reveal was dropped, not postponed until later.
    Frames(3, 1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(dir.Exists("mask.png"));
}

TEST_F(FogTest, ASecondPlayStopsTheFirstWhichDoesNotCallBack) {
    fog->InitData(4, 2, 10, 1);
    // A flat curve at 0.6 holds a playing cell at 0.6 * 255 = 153, which differs from both fogged
    // and revealed.
    fog->disappearCurve = engine::AnimationCurve::Constant(0, 1, 0.6f);
    fog->InitFog({0, 1, 2, 3, 4, 5, 6, 7}, true);  // all fogged, marks forgotten
    int first = 0, second = 0;
    fog->SetFogBuffer({1}, true);
    fog->PlayFogAnim(Counting(first));
    // Steps are 0.1 s long, so three frames leave the first reveal well short of its ten steps.
    Frames(3, 0.101);
    EXPECT_EQ(Cell(1), 153);
    // Cell 1 has not finished and keeps its mark, so the second reveal takes both cells to zero.
    fog->SetFogBuffer({2}, true);
    fog->PlayFogAnim(Counting(second));
    Frames(20, 0.101);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Cell(1), 0);
    EXPECT_EQ(Cell(2), 0);
    EXPECT_EQ(Cell(3), 255);  // never marked again
}

TEST_F(FogTest, OnAnInactiveObjectMarksAreDrawnAtOnceWithFinalValues) {
    fog->InitData(4, 2, 30, 1);
    fog->InitFog({}, true);
    // After these three calls cells 1 and 3 are marked fogged and cell 2 clear, since its later
    // mark wins.
    fog->SetFogBuffer({1, 2}, true);
    fog->SetFogBuffer({2}, false);
    fog->SetFogBuffer({3}, true);
    map->SetActive(false);
    int calls = 0;
    fog->PlayFogAnim(Counting(calls));
    // The callback has already run inside the call, with no frame stepped, and the marks are used
    // up.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Cell(1), 255);  // a played reveal would have ended these at 0
    EXPECT_EQ(Cell(2), 0);
    EXPECT_EQ(Cell(3), 255);
    EXPECT_EQ(fog->markedCount(), 0u);
}

TEST_F(FogTest, AnEndedObjectStopsTheRevealWithoutCallback) {
    fog->InitData(4, 2, 10, 1);
    fog->InitFog({}, false);
    int calls = 0;
    fog->PlayFogAnim(Counting(calls));
    Frames(2, 0.101);
    // Deactivating after two of ten steps ends the reveal; the twenty frames that follow would
    // have been plenty to finish it.
    map->SetActive(false);
    Frames(20, 0.101);
    EXPECT_EQ(calls, 0);
}

TEST_F(FogTest, WithoutACurveTheRevealWritesZeroAndStillCallsBack) {
    fog->InitData(4, 2, 2, 1);
    fog->InitFog({0, 1}, false);
    int calls = 0;
    test::LogCapture log;
    fog->PlayFogAnim(Counting(calls));
    // Counted before any frame runs, so the warning comes from starting the reveal, not from its
    // steps.
    EXPECT_EQ(log.Count(LogLevel::Warning, "without a disappearCurve"), 1u);
    Step(0.51);
    EXPECT_EQ(Cell(0), 0);
    Frames(3, 0.51);
    EXPECT_EQ(calls, 1);
}

TEST_F(FogTest, ReinitialisingFreesWhatItReplaces) {
    fog->InitData(4, 2, 30, 1);
    // A Ref compares equal to null once its object is destroyed, which is how the replaced copy
    // and mask are seen to be freed.
    const Ref<Material> firstCopy(fog->fogMaterial());
    EXPECT_EQ(renderer->sharedMaterial(), firstCopy.Get());
    EXPECT_NE(firstCopy.Get(), origin.get());
    EXPECT_FLOAT_EQ(firstCopy->GetFloat("_Tint"), 0.25f);
    fog->InitFog({5}, false);
    const Ref<engine::Texture2D> firstMask(fog->fogTexture());

    fog->InitData(4, 2, 30, 1);
    EXPECT_TRUE(firstCopy == nullptr);
    // The controller remembers the material found first, so a second InitData copies that again
    // and not its own earlier copy.
    EXPECT_EQ(fog->originMaterial(), origin.get());
    EXPECT_EQ(renderer->sharedMaterial(), fog->fogMaterial());
    EXPECT_FLOAT_EQ(fog->fogMaterial()->GetFloat("_Tint"), 0.25f);
    EXPECT_EQ(fog->fogMaterial()->GetTexture("_MaskTex"), firstMask.Get());  // same size: the mask stays

    fog->InitFog({5}, false);
    // InitFog builds a new mask even at an unchanged size, destroys the old one and binds the new
    // one to the material copy.
    EXPECT_TRUE(firstMask == nullptr);
    EXPECT_EQ(fog->fogMaterial()->GetTexture("_MaskTex"), fog->fogTexture());

    // A new size forgets marks and mask of the old one.
    fog->InitData(8, 8, 30, 1);
    // Marks and mask are tied to the cell count, so after a size change there is no mask until
    // InitFog runs again.
    EXPECT_EQ(fog->fogTexture(), nullptr);
    EXPECT_EQ(fog->markedCount(), 0u);

    // The mesh gets its own material back when the controller goes.
    engine::DestroyImmediate(fog);
    EXPECT_EQ(renderer->sharedMaterial(), origin.get());
}

TEST_F(FogTest, AMissingMeshRendererIsAnError) {
    engine::GameObject* bare = Make("Bare");
    test::LogCapture log;
    auto* lone = bare->AddComponent<FogController>();
    Step();
    lone->InitData(4, 2, 30, 1);
    // At least one, because this test does not fix how many of the calls report the missing
    // renderer.
    EXPECT_GE(log.Count(LogLevel::Error, "no MeshRenderer"), 1u);
    lone->InitFog({1}, false);
    EXPECT_EQ(log.Count(LogLevel::Error, "no material copy to bind the mask to"), 1u);
    // The mask is still built and drawn with nothing to show it on; the check also protects the
    // dereference below.
    ASSERT_NE(lone->fogTexture(), nullptr);
    EXPECT_EQ(lone->fogTexture()->texels().Level(0)[1], 255);
}

}  // namespace
}  // namespace kelm::render
