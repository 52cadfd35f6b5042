// The UI curve model: read from its data asset, looked up by name with a process-wide cache,
// reached from Lua on packed content, and its curve-file tool.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "support/LogCapture.h"
#include "support/LuaContentTest.h"
#include "support/TempDir.h"
#include "ui/UIAniCurveModel.h"

using namespace kelm;
using engine::LogLevel;
using test::LogCapture;
using ui::UIAniCurve;
using ui::UIAniCurveModel;

namespace {

// Two entries share the name pop but differ in value, 2 at time 1 against a constant 9, so a test
// can tell which one a lookup returned. The index 3 is one past the last of the three entries and
// is still read as it stands.
constexpr const char* kModel = R"({"class": "UIAniCurveModel", "fields": {"_curveIndex": 3, "_curveList": [
  {"curveName": "pop", "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}},
  {"curveName": "fade", "curve": {"keys": [{"time": 0, "value": 1}]}},
  {"curveName": "pop", "curve": {"keys": [{"time": 0, "value": 9}]}}]}})";

// Builds a model from JSON text that has a fields object; the other keys are not passed on.
// Ownership moves from the returned asset to a pointer of the concrete type, which relies on
// FromFields creating that type. Refused fields give a null pointer, with the reason in error when
// the caller passes one.
std::unique_ptr<UIAniCurveModel> ModelOf(const char* json, std::string* error = nullptr) {
    const auto doc = nlohmann::json::parse(json);
    auto asset = UIAniCurveModel::FromFields("model", doc.at("fields"), error);
    return std::unique_ptr<UIAniCurveModel>(static_cast<UIAniCurveModel*>(asset.release()));
}

class UIAniCurveModelTest : public ::testing::Test {
protected:
    // The curve cache and the shared model outlive a single test, so both ends of the fixture
    // reset them.
    UIAniCurveModelTest() { UIAniCurveModel::ResetForTests(); }
    ~UIAniCurveModelTest() override { UIAniCurveModel::ResetForTests(); }
    LogCapture cap;
};

TEST_F(UIAniCurveModelTest, ReadsItsCurvesAndRefusesBadOnesByPlace) {
    auto model = ModelOf(kModel);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->curveIndex(), 3);
    ASSERT_EQ(model->curveList().size(), 3u);
    EXPECT_EQ(model->curveList()[1]->curveName, "fade");
    // The keys are (0, 0) and (1, 2), so halfway between them the value is 1.
    EXPECT_FLOAT_EQ(model->curveList()[0]->curve.Evaluate(0.5f), 1.0f);

    auto bare = ModelOf(R"({"fields": {}})");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->_curveList) << "unset until read through curveList";
    // This call creates the missing list as a side effect, which the next check relies on.
    EXPECT_TRUE(bare->curveList().empty());
    EXPECT_TRUE(bare->_curveList);

    struct Case {
        const char* fields;
        const char* place;
    };
    // 2147483648 is one more than a 32-bit integer can hold. The place in the message includes the
    // index: in the fifth case the empty object at index 0 passes and the error points to index 1.
    for (const Case& c : {Case{R"({"_curveIndex": 2147483648})", "_curveIndex: expected a 32-bit integer"},
                          Case{R"({"_curveIndex": "1"})", "_curveIndex"},
                          Case{R"({"_curveList": {}})", "_curveList: expected an array"},
                          Case{R"({"_curveList": [7]})", "_curveList[0]: expected an object"},
                          Case{R"({"_curveList": [{}, {"curveName": 1}]})", "_curveList[1].curveName"},
                          Case{R"({"_curveList": [{"curve": {"keys": [{"time": "x"}]}}]})", "_curveList[0].curve."}}) {
        std::string error;
        EXPECT_FALSE(ModelOf((std::string(R"({"fields": )") + c.fields + "}").c_str(), &error)) << c.fields;
        EXPECT_NE(error.find(c.place), std::string::npos) << c.fields << " -> " << error;
    }
}

TEST_F(UIAniCurveModelTest, GetCurveMissesUntilTheListHasTheNameThenRemembersIt) {
    auto model = ModelOf(kModel);
    EXPECT_EQ(model->GetCurve("slide"), nullptr);
    // Asked twice so that a remembered miss would show. A miss must not be kept, because the name
    // may be added to the list later, as happens next.
    EXPECT_EQ(model->GetCurve("slide"), nullptr);
    auto slide = std::make_shared<UIAniCurve>("slide", engine::AnimationCurve::Linear(0, 0, 1, 1));
    model->curveList().push_back(slide);
    // The result is a plain pointer to the object in the list, not a copy; the list's shared
    // pointers own it.
    EXPECT_EQ(model->GetCurve("slide"), slide.get());

    // The first of two entries with a name wins, and is kept for every model.
    UIAniCurve* pop = model->GetCurve("pop");
    ASSERT_TRUE(pop);
    // The value 2 at time 1 identifies the first pop entry; the later one would give 9.
    EXPECT_FLOAT_EQ(pop->curve.Evaluate(1), 2.0f);
    auto other = ModelOf(kModel);
    // The second model has a pop of its own, yet the lookup returns the one found through the
    // first model, since the cache goes by name alone.
    EXPECT_EQ(other->GetCurve("pop"), pop);

    // When the remembered curve goes with its model, the lookup falls back to the list.
    model.reset();
    UIAniCurve* again = other->GetCurve("pop");
    ASSERT_TRUE(again);
    // The second model's entry was created while the first one still existed, so the two addresses
    // must differ. pop is only compared here, not read, since its object is gone.
    EXPECT_NE(again, pop);
    EXPECT_EQ(again, other->curveList()[0].get());
}

TEST_F(UIAniCurveModelTest, WithoutContentTheSharedModelIsAnEmptyOne) {
    // This fixture starts no content, so there is no asset to read and the model is made in code,
    // with a fixed name and an empty list. Later calls return the same object.
    UIAniCurveModel* model = UIAniCurveModel::Instance();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->name(), "UI Animation Curve Model");
    EXPECT_TRUE(model->curveList().empty());
    EXPECT_EQ(UIAniCurveModel::Instance(), model);
}

TEST_F(UIAniCurveModelTest, DeleteCurveFileStaysInTheCurveFolder) {
    test::TempDir root;
    // The folder is a static setting, so it is kept here and put back at the end. The checks in
    // between are EXPECT and not ASSERT, since an early return would leave later tests with this
    // test's folder.
    const std::string oldPath = UIAniCurveModel::path;
    UIAniCurveModel::path = root / "UIAniCurve/";
    root.Write("UIAniCurve/pop.asset", "{}");
    root.Write("secret.asset", "{}");
    UIAniCurveModel model;

    EXPECT_TRUE(model.DeleteCurveFile("pop"));
    EXPECT_FALSE(root.Exists("UIAniCurve/pop.asset"));
    // The file is already gone. That gives false as well but is not a refusal, which is why the
    // count of warnings below is six, one for each bad name.
    EXPECT_FALSE(model.DeleteCurveFile("pop"));
    // Names with a parent step, either kind of slash, an absolute path or an embedded zero byte
    // are refused. The length 3 is given because the string would otherwise end at the zero byte.
    for (const std::string& name :
         std::vector<std::string>{"../secret", "..", "a/b", "a\\b", root / "secret", std::string("x\0y", 3)}) {
        EXPECT_FALSE(model.DeleteCurveFile(name)) << name;
    }
    EXPECT_TRUE(root.Exists("secret.asset"));
    EXPECT_EQ(cap.Count(LogLevel::Warning, "refused"), 6u);
    UIAniCurveModel::path = oldPath;
}

// The content's model as scripts reach it.
class UIAniCurveContentTest : public test::LuaContentTest {
protected:
    // The reset comes before StartLua so that a model left from an earlier test is not served in
    // place of this project's asset.
    void SetUp() override {
        UIAniCurveModel::Register();
        UIAniCurveModel::ResetForTests();
        project.Write("version.txt", "1.0.0");
        project.Write("BundleResources/UIAniCurve/UIAniCurveModel.asset", kModel);
        StartLua(project);
    }
    void TearDown() override {
        LuaContentTest::TearDown();
        UIAniCurveModel::ResetForTests();
    }
    test::TempDir project;
};

TEST_F(UIAniCurveContentTest, ScriptsFindCurvesByName) {
    // Reaches the model through the UiExtend table, while the second script below uses the global
    // name; both lead to the same instance.
    auto r = Run(R"(
        local m = UiExtend.UIAniCurveModel.Instance
        local miss = m:GetCurve("slide")
        local pop = m:GetCurve("pop")
        return miss == nil, pop.curveName, pop.curve:Evaluate(0.5), m.curveIndex, #m.curveList, m.name)");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "pop");
    EXPECT_DOUBLE_EQ(r[2].AsNumber(), 1.0);
    EXPECT_EQ(r[3].AsInteger(), 3);
    EXPECT_EQ(r[4].AsInteger(), 3);
    // The lower-case asset name shows that this is the packed model and not the empty substitute,
    // whose name is UI Animation Curve Model.
    EXPECT_EQ(r[5].AsString(), "uianicurvemodel");

    // A script's list shares the curves it names; a miss then finds a name it adds.
    auto added = Run(R"(
        local m = UIAniCurveModel.Instance
        m.curveList = { m.curveList[2] }
        return m:GetCurve("fade").curveName, #m.curveList)");
    // Script lists count from 1, so entry 2 is fade. Assigning the new list leaves the model with
    // that one curve, and the lookup finds it there.
    EXPECT_EQ(added[0].AsString(), "fade");
    EXPECT_EQ(added[1].AsInteger(), 1);
}

}  // namespace
