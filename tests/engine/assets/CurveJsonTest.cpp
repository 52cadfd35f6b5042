/*
 * Checks that a curve written as JSON becomes the same AnimationCurve as one built by hand in C++,
 * and that bad input is refused with the place of the fault. One JSON text and its C++ twin are
 * the shared reference; they are compared by sampling both. The tests go up layer by layer: first
 * the plain reader, then a serialized field that turns the reader's error into a warning, and last
 * a data asset loaded from a bundle, whose factory calls the same reader. The reference text and
 * its twin have to be changed together.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/CurveJson.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/SerializedField.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

namespace {

// Written out of order, with one key leaving its tangents at their default.
constexpr const char* kCurveJson = R"({
  "keys": [{"time": 2, "value": 1, "inTangent": -0.5, "outTangent": 0},
           {"time": 0, "value": 0, "inTangent": 0, "outTangent": 2.5},
           {"time": 1, "value": 1.25}],
  "preWrapMode": "pingPong", "postWrapMode": "loop"})";

// Keyframe takes time, value, in tangent and out tangent, in that order. The middle key spells out
// the zero tangents that the JSON leaves out, so the comparison also pins the reader's default.
// Keys go in by time here but not in the JSON, so a match shows that the written order does not
// matter.
AnimationCurve CurveInCpp() {
    AnimationCurve c;
    c.AddKey(Keyframe{0, 0, 0, 2.5f});
    c.AddKey(Keyframe{1, 1.25f, 0, 0});
    c.AddKey(Keyframe{2, 1, -0.5f, 0});
    c.SetPreWrapMode(CurveWrapMode::PingPong);
    c.SetPostWrapMode(CurveWrapMode::Loop);
    return c;
}

// The ASSERT returns from this helper alone, so a calling test carries on after a length mismatch.
// Values are compared exactly, without a tolerance, because both curves should hold the same keys
// and run the same arithmetic.
void ExpectSameCurve(const AnimationCurve& got, const AnimationCurve& want) {
    ASSERT_EQ(got.length(), want.length());
    for (int i = 0; i < 20; ++i) {
        // The samples run from -2.5 to about 4.53 while the keys span 0 to 2, so each side goes
        // more than one full span past the keys. That is far enough to tell pingPong, used before
        // the keys, from loop, used after them.
        float t = -2.5f + i * 0.37f;  // both wraps, the keys' range and its ends
        EXPECT_EQ(got.Evaluate(t), want.Evaluate(t)) << "t = " << t;
    }
}

// A data class holding one curve, as the animation assets of the game do.
class CurveAsset : public DataAsset {
public:
    CurveAsset(const std::string& name, const nlohmann::json& fields, AnimationCurve curve)
        : DataAsset(name, "CurveAsset", fields), curve(std::move(curve)) {}
    AnimationCurve curve;
};

// Factory for the registry: it returns null and fills in the error when the curve cannot be read.
// The error pointer must not be null, since the failure path reads and rewrites it.
std::unique_ptr<DataAsset> MakeCurveAsset(const std::string& name, const nlohmann::json& fields, std::string* error) {
    // A missing field is passed on as a null JSON value, which the reader refuses like any other
    // wrong shape, so absence needs no branch of its own.
    auto curve =
        ReadAnimationCurve(fields.contains("animationCurve") ? fields["animationCurve"] : nlohmann::json(), error);
    // The field name goes in front of the reader's text, because the reader knows places inside
    // the curve but not which field held it.
    if (!curve) {
        *error = "animationCurve: " + *error;
        return nullptr;
    }
    return std::make_unique<CurveAsset>(name, fields, std::move(*curve));
}

}  // namespace

TEST(CurveJson, ReadCurveEvaluatesAsTheOneBuiltInCpp) {
    std::string error;
    auto curve = ReadAnimationCurve(nlohmann::json::parse(kCurveJson), &error);
    ASSERT_TRUE(curve) << error;
    ExpectSameCurve(*curve, CurveInCpp());

    // An empty key list is a valid curve, not an error, and wrap modes that are not given come out
    // as Clamp.
    auto empty = ReadAnimationCurve(nlohmann::json::parse(R"({"keys": []})"), &error);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->length(), 0);
    EXPECT_EQ(empty->preWrapMode(), CurveWrapMode::Clamp);
    EXPECT_EQ(empty->postWrapMode(), CurveWrapMode::Clamp);
}

TEST(CurveJson, BadShapesAreRefusedWithThePlace) {
    // Each pair is an input and the exact message it must give. Keys are counted from 0, so a
    // fault in the second key reads keys[1]. The time 1e39 is finite as a double but above the
    // float maximum of about 3.4e38, so it is refused. Mode names are case sensitive: "Loop" fails
    // where "loop" is accepted.
    const std::pair<const char*, const char*> cases[] = {
        {R"([0, 1])", "expected a curve {\"keys\": [...]}"},
        {R"({"key": []})", "expected a curve {\"keys\": [...]}"},
        {R"({"keys": {"time": 0}})", "expected a curve {\"keys\": [...]}"},
        {R"({"keys": [[0, 1]]})", "keys[0]: expected {\"time\": t, \"value\": v}"},
        {R"({"keys": [{"time": 0, "value": 0}, {"value": 1}]})", "keys[1].time: expected a finite number"},
        {R"({"keys": [{"time": 0}]})", "keys[0].value: expected a finite number"},
        {R"({"keys": [{"time": 0, "value": "1"}]})", "keys[0].value: expected a finite number"},
        {R"({"keys": [{"time": 1e39, "value": 0}]})", "keys[0].time: expected a finite number"},
        {R"({"keys": [{"time": 0, "value": 0, "outTangent": null}]})", "keys[0].outTangent: expected a finite number"},
        {R"({"keys": [{"time": 1, "value": 0}, {"time": 0, "value": 0}, {"time": 1, "value": 2}]})",
         "keys: two keys have the time 1"},
        {R"({"keys": [], "postWrapMode": "Loop"})", "postWrapMode: expected \"clamp\", \"loop\" or \"pingPong\""},
        {R"({"keys": [], "preWrapMode": 2})", "preWrapMode: expected \"clamp\", \"loop\" or \"pingPong\""},
    };
    for (const auto& [json, why] : cases) {
        std::string error;
        EXPECT_FALSE(ReadAnimationCurve(nlohmann::json::parse(json), &error)) << json;
        EXPECT_EQ(error, why) << json;
    }
    // The error pointer is optional for the reader, so a refusal with nullptr must not write
    // through it.
    EXPECT_FALSE(ReadAnimationCurve(nlohmann::json(), nullptr));
}

TEST(CurveJson, SerializedFieldReadsTheCurveOrWarnsNamingTheField) {
    LogCapture cap;
    const auto good = nlohmann::json::parse(kCurveJson);
    // The third argument says where the value came from. It plays no part in a good read, which
    // must log nothing.
    auto curve = SerializedValue(good, nullptr, "template t: field curve on Mover").AsAnimationCurve();
    ASSERT_TRUE(curve);
    ExpectSameCurve(*curve, CurveInCpp());
    EXPECT_TRUE(cap.Lines().empty());

    const auto bad = nlohmann::json::parse(R"({"keys": [{"time": 0, "value": true}]})");
    EXPECT_FALSE(SerializedValue(bad, nullptr, "template t: field curve on Mover").AsAnimationCurve());
    // The warning is the given place, a colon and the reader's own message, so one line leads to
    // both the field and the key.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "template t: field curve on Mover: keys[0].value: expected a finite number"),
              1u);
}

TEST(CurveJson, DataAssetsHoldCurvesFromTheirFields) {
    // The loaders and the class factory have to be registered before the assets are loaded, since
    // the entry's "class" text picks the factory by name.
    RegisterAssetKinds();
    DataAssetRegistry::Register("CurveAsset", &MakeCurveAsset);
    kelm::test::TempDir dir;
    const std::string path = dir / "curves.bundle";
    // The shared curve text is spliced in unquoted as a nested object, and the two closing braces
    // end "fields" and the entry.
    ASSERT_TRUE(WriteBundleFile(
        path, "curves", {},
        {{"data/shake", kelm::test::ToBytes(std::string(R"({"class": "CurveAsset", "fields": {"animationCurve": )") +
                                            kCurveJson + "}}")},
         {"data/broken",
          kelm::test::ToBytes(R"({"class": "CurveAsset", "fields": {"animationCurve": {"keys": 1}}})")}}));
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);

    auto* shake = bundle->LoadAsset<CurveAsset>(AssetKind::Data, "shake");
    ASSERT_NE(shake, nullptr);
    ExpectSameCurve(shake->curve, CurveInCpp());

    // Capture starts after the good asset has loaded, so the count covers the broken entry alone.
    LogCapture cap;
    EXPECT_EQ(bundle->LoadAsset(AssetKind::Data, "broken"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "animationCurve: expected a curve"), 1u);

    AssetBundle::UnloadAllAssetBundles(true);
    DataAssetRegistry::Unregister("CurveAsset");
}
