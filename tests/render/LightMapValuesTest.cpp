/*
 * Exercises the light map values from the smallest up: baking flags and samples, texture slots,
 * configs with their probe sets, and then the dictionary and record that store them. The blend
 * tests share one shape: a source and a target stand for recorded values, and a separate
 * parameter, often a clone of the target, receives the result of BlendValueTo. Recorded textures
 * and probe sets are only referred to, while a clone owns its copies, so many checks compare
 * pointers or watch a Ref to see what was destroyed. LogCapture is set up before the calls whose
 * messages a test counts.
 */
#include <gtest/gtest.h>

#include "engine/render/LightProbes.h"
#include "render/CustomDictionary.h"
#include "render/LightMapBaking.h"
#include "render/LightMapConfig.h"
#include "render/LightMapData.h"
#include "render/LightMapRecord.h"
#include "render/LightMapSample.h"
#include "render/LightProbesExtend.h"
#include "render/SphericalHarmonicsL2Extend.h"
#include "render/Texture2DExtend.h"
#include "render/support/LightMapFixture.h"
#include "support/LogCapture.h"

namespace kelm::render {
namespace {

using engine::LogLevel;
using engine::Texture2D;
using engine::Vector4;

class LightMapValuesTest : public test::LightMapTest {
public:
    // GoogleTest builds a new fixture object for each test, so the manager is given this blend
    // material before every test body runs.
    LightMapValuesTest() { Mgr()->set_BlendMat(blendMat.get()); }

    // The slot only refers to the textures passed in, so disposing of it leaves them alive. An
    // omitted argument stores null, which is how the tests make an empty slot.
    static std::shared_ptr<LightMapData> Slot(Texture2D* color, Texture2D* dir = nullptr, Texture2D* mask = nullptr) {
        auto d = std::make_shared<LightMapData>();
        d->SetTexture(LightMapData::kColor, color);
        d->SetTexture(LightMapData::kDir, dir);
        d->SetTexture(LightMapData::kShadowMask, mask);
        return d;
    }
    // Every probe in the set gets the same coefficients, value + i at flat index i. Get(band,
    // coefficient) reads index band * 9 + coefficient, so with value 10 Get(2, 8) is 10 + 26 = 36.
    // The caller keeps the returned pointer for as long as a config refers to the set.
    std::unique_ptr<engine::LightProbes> Probes(int count, int cells, float value) {
        std::vector<engine::Vector3> positions(static_cast<size_t>(count));
        auto p = std::make_unique<engine::LightProbes>(positions, cells, "probes");
        engine::SphericalHarmonicsL2 sh;
        for (int i = 0; i < engine::SphericalHarmonicsL2::kValueCount; ++i) sh.data()[i] = value + i;
        p->set_bakedProbes(std::vector<engine::SphericalHarmonicsL2>(static_cast<size_t>(count), sh));
        return p;
    }
};

TEST_F(LightMapValuesTest, BakingsAndSamplesNeverBlendButASampleWritesAClampedScaleOffset) {
    LightMapBaking a, b;
    b.isBaked = true;
    EXPECT_FALSE(a.IsCanBlendTo(b));
    EXPECT_FALSE(a.IsCanBlendTo(a));
    // The weight of 0.5 and a target that is baked make no difference: the flag of the parameter
    // stays false, because baking values are restored whole and not mixed.
    a.BlendValueTo(a, b, 0.5f);
    EXPECT_FALSE(a.isBaked);
    const engine::LightBakingOutput out{3, 1, engine::LightmapBakeType::Mixed, engine::MixedLightingMode::Shadowmask,
                                        true};
    // A round trip through the constructor and Load must keep all five fields, including the index
    // pair 3 and 1.
    EXPECT_EQ(LightMapBaking(out).Load(), out);

    const LightMapSample source(2, Vector4(1, 1, 0, 0)), target(5, Vector4(0.5f, 0.5f, 0.5f, 0.25f));
    EXPECT_FALSE(source.IsCanBlendTo(target));
    // Index 9 differs from both the source's 2 and the target's 5, so a blend that copied either
    // index would show up below.
    LightMapSample param(9, Vector4(0));
    // Weights are clamped to 0..1: 1.5 acts as 1 and gives the target, -1 acts as 0 and gives the
    // source. At 0.5 the first component goes from 1 to 0.5 and lands on 0.75, the last from 0 to
    // 0.25 and lands on 0.125. These values are exact in binary, so plain equality is enough.
    const struct {
        float w;
        Vector4 expected;
    } cases[] = {{1.5f, target.lightmapScaleOffset},
                 {-1.0f, source.lightmapScaleOffset},
                 {0.5f, Vector4(0.75f, 0.75f, 0.25f, 0.125f)}};
    for (const auto& c : cases) {
        param.BlendValueTo(source, target, c.w);
        EXPECT_EQ(param.LightmapScaleOffset(), c.expected) << c.w;
        EXPECT_EQ(param.LightmapIndex(), 9);
    }
    EXPECT_EQ(target.lightmapIndex, 5);
}

// One blendable pair is enough for the whole slot set to count as blendable. Each slot is then
// handled alone: a pair that fits is mixed into the parameter's clone, and one that does not fit
// is replaced by the target's texture.
TEST_F(LightMapValuesTest, SlotsBlendWhenAnyPairDoesAndTheRestTakeTheTarget) {
    Texture2D* colorA = MakeTexture("color_a", 4, 4, 0.1f);
    Texture2D* colorB = MakeTexture("color_b", 8, 8, 0.6f);  // another size: this pair cannot blend
    Texture2D* maskA = MakeTexture("mask_a", 4, 4, 0.2f);
    Texture2D* maskB = MakeTexture("mask_b", 4, 4, 0.8f);
    auto source = Slot(colorA, nullptr, maskA);
    auto target = Slot(colorB, nullptr, maskB);
    // The 4x4 and 8x8 colors cannot blend, but the two 4x4 masks can, and that pair alone makes
    // the answer true.
    EXPECT_TRUE(source->IsCanBlendTo(*target));
    // Without a mask on the source only the mismatched color pair is left, so nothing can blend.
    EXPECT_FALSE(Slot(colorA)->IsCanBlendTo(*target));
    EXPECT_FALSE(Slot(nullptr, nullptr, nullptr)->IsCanBlendTo(*target));

    auto param = target->Clone();
    ASSERT_TRUE(param->OwnsTexture(LightMapData::kColor));
    EXPECT_EQ(param->lightmapColor()->name(), "color_b_inst");
    EXPECT_EQ(param->lightmapDir(), nullptr);  // empty slots stay empty
    // Keeps the clone's address from before the blend, to prove later that the mask was written in
    // place and not swapped for another texture.
    Texture2D* maskClone = param->shadowMask();
    param->BlendValueTo(*source, *target, 0.5f);
    EXPECT_EQ(param->lightmapColor(), colorB);  // took the target's texture, its clone is gone
    EXPECT_FALSE(param->OwnsTexture(LightMapData::kColor));
    EXPECT_EQ(param->shadowMask(), maskClone);  // blended in place
    const engine::Color want = engine::Color::LerpUnclamped(maskA->GetPixel(1, 2), maskB->GetPixel(1, 2), 0.5f);
    // The tolerance is half of a 1/15 step plus a little float slack, so it allows for coarse
    // rounding in the blended texture while still catching a wrong weight.
    EXPECT_NEAR(maskClone->GetPixel(1, 2).b, want.b, 0.5f / 15 + 1e-4f);

    // Disposing drops the record texture it refers to without destroying it, and destroys
    // only its own clone, whatever the names say.
    Texture2D* namedLikeAClone = MakeTexture("record_inst", 4, 4, 0.3f);
    // The name ends in "_inst" just as a real clone's does, so a Dispose that went by names
    // instead of ownership would destroy this texture and fail the test.
    param->SetTexture(LightMapData::kDir, namedLikeAClone);
    // The Ref has to be taken before Dispose, since afterwards the raw pointer may no longer be
    // used; the Ref turns false once its object is gone.
    engine::Ref<Texture2D> cloneRef(maskClone);
    param->Dispose();
    EXPECT_EQ(param->lightmapColor(), nullptr);
    EXPECT_TRUE(colorB->IsAlive());
    EXPECT_TRUE(namedLikeAClone->IsAlive());
    EXPECT_FALSE(cloneRef);
}

// Both cases use textures of equal size, so the pair itself could blend. What rules it out is the
// parameter, which has no live texture of its own to write into.
TEST_F(LightMapValuesTest, ASlotWithoutALiveCloneIsNotBlendedIntoAndTakesTheTarget) {
    Texture2D* a = MakeTexture("a", 4, 4, 0.1f);
    Texture2D* b = MakeTexture("b", 4, 4, 0.6f);
    auto source = Slot(a), target = Slot(b);
    test::LogCapture log;
    // A clone destroyed under the parameter.
    auto param = target->Clone();
    DestroyImmediate(param->lightmapColor());
    param->BlendValueTo(*source, *target, 0.5f);
    EXPECT_EQ(param->lightmapColor(), b);
    // A slot that refers to a record texture: never written into.
    LightMapData referring;
    referring.SetTexture(LightMapData::kColor, b);
    referring.BlendValueTo(*source, *target, 0.5f);
    EXPECT_EQ(referring.lightmapColor(), b);
    // The recorded texture must still hold its original pattern, within half of an 8-bit step.
    // Blending into it would have pulled the pixel halfway towards the 0.1 texture.
    EXPECT_NEAR(b->GetPixel(2, 1).r, Pattern(2, 1, 0.6f).r, 0.5f / 255);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(LightMapValuesTest, ConfigsBlendByModeAndProbesOrArrays) {
    Texture2D* a = MakeTexture("a", 4, 4, 0.1f);
    Texture2D* b = MakeTexture("b", 4, 4, 0.6f);
    auto p2 = Probes(2, 1, 0.0f), q2 = Probes(2, 1, 10.0f), q3 = Probes(3, 1, 10.0f);
    auto two = Config({a, a}), three = Config({b, b, b});
    // Two slots against three is refused even though the textures match in size, and two empty
    // lists have no pair that could blend.
    EXPECT_FALSE(LightMapConfig::IsCanBlendTo(two->lightmaps, three->lightmaps));
    EXPECT_FALSE(LightMapConfig::IsCanBlendTo({}, {}));
    EXPECT_FALSE(two->IsCanBlendTo(*three));
    two->set_LightProbes(p2.get());
    three->set_LightProbes(q2.get());
    // The slot counts still differ here, 2 against 3, so the answer comes from the probes alone:
    // both sets have two probes and one cell.
    EXPECT_TRUE(two->IsCanBlendTo(*three));  // the probe sets blend
    three->set_LightProbes(q3.get());
    // Now the probe counts differ as well, 2 against 3, and neither route allows a blend.
    EXPECT_FALSE(two->IsCanBlendTo(*three));
    auto twoB = Config({b, b}, q2.get());
    EXPECT_TRUE(two->IsCanBlendTo(*twoB));
    // Slots and probes both fit at this point, so changing the mode is the one thing that can turn
    // the answer to false.
    twoB->lightmapsMode = engine::LightmapsMode::CombinedDirectional;
    EXPECT_FALSE(two->IsCanBlendTo(*twoB));                // modes differ: never
    EXPECT_TRUE(Config({a})->IsCanBlendTo(*Config({b})));  // one slot pair of equal textures
}

TEST_F(LightMapValuesTest, AConfigParameterOwnsItsProbeDuplicateAndBlendsItWithinTheSmallestCount) {
    Texture2D* a = MakeTexture("a", 4, 4, 0.1f);
    Texture2D* b = MakeTexture("b", 4, 4, 0.6f);
    auto p = Probes(3, 2, 0.0f), q = Probes(3, 2, 10.0f);
    auto source = Config({a, a}, p.get());
    auto target = Config({b}, q.get());  // one slot: the parameter has one too
    auto param = target->Clone();
    ASSERT_NE(param->LightProbes(), nullptr);
    // The clone must hold a different object with equal coefficients; sharing the target's set
    // would let the blend below overwrite recorded data.
    EXPECT_NE(param->LightProbes(), q.get());
    EXPECT_EQ(param->LightProbes()->bakedProbes(), q->bakedProbes());
    param->BlendValueTo(*source, *target, 0.25f);
    // Flat index 26 holds 26 in the source and 36 in the target, so a quarter of the way is 26 +
    // 0.25 * 10 = 28.5.
    EXPECT_FLOAT_EQ(param->LightProbes()->bakedProbes()[2].Get(2, 8), 26.0f + 2.5f);
    EXPECT_EQ(q->bakedProbes()[2].Get(2, 8), 36.0f);  // the record's set is untouched

    // A parameter whose duplicate has fewer probes than the pair is written only as far as
    // it reaches; one with more keeps the rest.
    engine::LightProbes shortSet({{0, 0, 0}}, 2, "short");
    LightProbesExtend::BlendValueTo(&shortSet, p.get(), q.get(), 1.0f);
    EXPECT_EQ(shortSet.bakedProbes()[0], q->bakedProbes()[0]);
    engine::LightProbes longSet(std::vector<engine::Vector3>(5), 2, "long");
    LightProbesExtend::BlendValueTo(&longSet, p.get(), q.get(), 2.0f);  // clamped to 1
    EXPECT_EQ(longSet.bakedProbes()[2], q->bakedProbes()[2]);
    // The pair has three probes, so indexes 0 to 2 are written and index 4 keeps its default
    // value.
    EXPECT_EQ(longSet.bakedProbes()[4], engine::SphericalHarmonicsL2{});

    engine::Ref<engine::LightProbes> duplicate(param->LightProbes());
    param->Dispose();
    EXPECT_FALSE(duplicate);  // destroyed with the blend that made it
    EXPECT_TRUE(param->lightmaps.empty());
    EXPECT_EQ(Config({a})->Clone()->LightProbes(), nullptr);
    EXPECT_EQ(LightProbesExtend::NewOne(nullptr), nullptr);
}

TEST_F(LightMapValuesTest, SphericalHarmonicsLerpClampsItsWeight) {
    engine::SphericalHarmonicsL2 a, b;
    for (int i = 0; i < 27; ++i) b.data()[i] = 2.0f * i;
    EXPECT_EQ(SphericalHarmonicsL2Extend::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(SphericalHarmonicsL2Extend::Lerp(a, b, -1.0f), a);
    // Get(1, 3) is flat index 1 * 9 + 3 = 12, where b holds 24 and a holds 0, so the midpoint is
    // 12.
    EXPECT_EQ(SphericalHarmonicsL2Extend::Lerp(a, b, 0.5f).Get(1, 3), 12.0f);
    EXPECT_EQ(SphericalHarmonicsL2Extend::Copy(b), b);
    EXPECT_EQ(SphericalHarmonicsL2Extend::Bands * SphericalHarmonicsL2Extend::Coefficients, 27);
}

// Three inputs are covered: matching lists, lists of unequal length, and a repeated key. With keys
// 5, 7, 5, 9 the first two pairs go in, the second 5 throws, and 9 is not reached, which leaves a
// count of 2.
TEST_F(LightMapValuesTest, DictionariesRebuildFromEqualListsAndStopAtARepeatedKey) {
    const struct {
        std::vector<int> keys;
        std::vector<std::string> values;
        size_t count;
        const char* warning;
        const char* error;
    } cases[] = {
        {{5, 7}, {"a", "b"}, 2, nullptr, nullptr},
        {{5, 7}, {"a"}, 0, "2 keys but 1 values", nullptr},
        {{5, 7, 5, 9}, {"a", "b", "c", "d"}, 2, nullptr, "An item with the same key has already been added. Key: 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CustomDictionary<int, std::string> d;
        // This entry is there to be dropped: deserializing starts from an empty dictionary, even
        // when the lists are then rejected.
        d.TryAdd(1, "old");
        d.keys = c.keys;
        d.values = c.values;
        test::LogCapture log;
        try {
            d.OnAfterDeserialize("test dictionary");
            EXPECT_EQ(c.error, nullptr);
        } catch (const DuplicateKeyError& e) {
            // Must stop here when no error was expected, because the string comparison below needs
            // a real string.
            ASSERT_NE(c.error, nullptr);
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_EQ(d.Count(), c.count);
        EXPECT_FALSE(d.ContainsKey(1));
        if (c.warning) {
            EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1u);
        }
        EXPECT_EQ(d.keys.empty(), !c.warning && !c.error);  // emptied only when every pair went in
    }
    CustomDictionary<int, std::string> d;
    d.TryAdd(9, "x");
    d.TryAdd(3, "y");
    // A leftover list must be replaced and not appended to. The result follows insertion order, 9
    // before 3, and is not sorted.
    d.keys = {42};
    d.OnBeforeSerialize();
    EXPECT_EQ(d.keys, (std::vector<int>{9, 3}));
    EXPECT_EQ(d.values, (std::vector<std::string>{"x", "y"}));
}

// Ids are unique within each kind of value but not across kinds, so a sample and a config can both
// use 7. A repeated add keeps the first value and logs an error; a failed lookup returns null and
// logs one too.
TEST_F(LightMapValuesTest, RecordsKeepTheFirstEntryOfAnIdAndReportMisses) {
    LightMapRecord record;
    auto first = std::make_shared<LightMapSample>(1, Vector4(1));
    test::LogCapture log;
    record.AddLightMapSample(7, first);
    record.AddLightMapSample(7, std::make_shared<LightMapSample>(2, Vector4(2)));
    record.AddLightMapConfig(7, std::make_shared<LightMapConfig>());  // another dictionary: fine
    record.AddLightMapBaking(3, std::make_shared<LightMapBaking>());
    record.AddLightMapBaking(3, std::make_shared<LightMapBaking>());
    EXPECT_EQ(record.GetLightMapSample(7), first);
    EXPECT_EQ(record.GetLightMapConfig(8), nullptr);
    EXPECT_EQ(record.GetLightMapBaking(9), nullptr);
    EXPECT_EQ(record.GetLightMapSample(9), nullptr);
    // The messages contain a full-width colon, so retyping one with an ASCII colon would break the
    // match.
    const char* expected[] = {
        "LightMapRecord：samples.TryAdd failed with instance id：7",
        "LightMapRecord：bakings.TryAdd failed with instance id：3",
        "LightMapRecord：configs.TryGetValue failed with instance id：8",
        "LightMapRecord：bakings.TryGetValue failed with instance id：9",
        "LightMapRecord：samples.TryGetValue failed with instance id：9",
    };
    // The total is checked as well as each message, so an extra error from one of the successful
    // calls would also fail.
    EXPECT_EQ(log.Count(LogLevel::Error), std::size(expected));
    for (const char* e : expected) EXPECT_EQ(log.Count(LogLevel::Error, e), 1u) << e;

    record.SetBaseInfo(blendMat.get(), "LightMap/Day");
    // Clear empties the stored values but keeps the material and path, so a record can be refilled
    // without setting them again.
    record.Clear();
    EXPECT_EQ(record.samples.Count(), 0u);
    EXPECT_EQ(record.RecordPath(), "LightMap/Day");
    EXPECT_EQ(record.BlendMat(), blendMat.get());
}

}  // namespace
}  // namespace kelm::render
