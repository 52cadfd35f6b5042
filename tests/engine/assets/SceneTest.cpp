/*
 * Checks how a SceneAsset is parsed from JSON, built into objects and refused when the document is
 * bad. Build makes all roots, sets their fields and resolves references by id across the whole
 * scene, and only then wakes the active ones. ScnProbe records what it sees at that moment in
 * g_events, which is how the tests read the order. Some tests load through a bundle and the
 * world's end-of-frame swap, others call Parse and Build directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/SceneAsset.h"
#include "engine/assets/SerializedField.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::TempDir;

namespace {

// Global because the probes are created from a class name in JSON, so a test cannot hand them a
// recorder. The fixture clears it before each test.
std::vector<std::string> g_events;

// Points at another object and notes at Awake whether it is already there.
class ScnProbe : public Behaviour {
    KELM_COMPONENT(ScnProbe, Behaviour)
public:
    Ref<GameObject> peer;
    // Writes "A.Awake(B)" when peer is already set and plain "A.Awake" when it is not, so an event
    // shows whether fields came before waking.
    void Awake() override {
        g_events.push_back(gameObject()->name() + ".Awake" + (peer ? "(" + peer->name() + ")" : ""));
    }
    void OnEnable() override { g_events.push_back(gameObject()->name() + ".OnEnable"); }
    bool SetSerializedField(std::string_view name, const SerializedValue& v) override {
        if (name != "peer") return Behaviour::SetSerializedField(name, v);
        // A reference that yields no object leaves peer null, yet the field still counts as
        // handled and true is returned.
        if (auto go = v.AsObject()) peer = *go;
        return true;
    }
};

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::vector<std::string> RootNames(const World& w) {
    std::vector<std::string> names;
    for (GameObject* go : w.roots()) names.push_back(go->name());
    return names;
}

class SceneTest : public kelm::test::WorldTest {
protected:
    // StaticType is called for its effect alone, before any document names the class ScnProbe.
    SceneTest() {
        (void)ScnProbe::StaticType();
        g_events.clear();
    }
    ~SceneTest() override { AssetBundle::UnloadAllAssetBundles(true); }

    // The file name is fixed, so a test should call this once. Entries are named "scene/<name>",
    // and assets are then asked for by the part after the slash.
    AssetBundle* WriteAndLoad(const std::vector<BundleEntry>& entries) {
        EXPECT_TRUE(WriteBundleFile(dir / "levels.ab", "levels", {}, entries));
        return AssetBundle::LoadFromFile(dir / "levels.ab");
    }

    void Load(SceneAsset* scene) {
        // The callback runs at the end of the frame, so it holds a Ref instead of the raw pointer.
        // Were the asset unloaded in between, nothing would be built.
        world->LoadScene(scene->name(), [s = Ref<SceneAsset>(scene)] {
            if (s) s->Build();
        });
        Step();
    }

    TempDir dir;
};

TEST_F(SceneTest, LoadSceneBuildsTheRootsAndReplacesThePreviousScene) {
    AssetBundle* b = WriteAndLoad({
        {"scene/first", ToBytes(R"({"roots": [{"name": "Camera", "transform": {"position": [0, 0, -10]}},
                                            {"name": "Board", "children": [{"name": "Tile"}]}]})")},
        {"scene/second", ToBytes(R"({"roots": [{"name": "Menu", "active": false}]})")},
    });
    ASSERT_NE(b, nullptr);
    auto* first = b->LoadAsset<SceneAsset>(AssetKind::Scene, "first");
    auto* second = b->LoadAsset<SceneAsset>(AssetKind::Scene, "second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    GameObject* kept = Make("Kept");
    DontDestroyOnLoad(kept);
    Make("Old");

    Load(first);
    EXPECT_EQ(world->activeSceneName(), "first");
    // Kept survives both loads and stays in front; Old goes with the first load, Camera and Board
    // with the second.
    EXPECT_EQ(RootNames(*world), (std::vector<std::string>{"Kept", "Camera", "Board"}));
    GameObject* camera = GameObject::Find("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->transform()->position(), Vector3(0, 0, -10));
    EXPECT_NE(GameObject::Find("/Board/Tile"), nullptr);

    Load(second);
    EXPECT_EQ(world->activeSceneName(), "second");
    EXPECT_EQ(RootNames(*world), (std::vector<std::string>{"Kept", "Menu"}));
    EXPECT_FALSE(world->roots().back()->activeSelf());
    EXPECT_EQ(GameObject::Find("Camera"), nullptr);
}

// A points forward to B, so references can only be resolved once every node exists. B's Awake also
// sees A. C is inactive and records no event, but its field is set like the others.
TEST_F(SceneTest, RefsCrossRootsAndEveryRootWakesAfterAllFieldsAreSet) {
    std::string error;
    auto scene = SceneAsset::Parse("cross", R"({"roots": [
        {"id": 1, "name": "A", "components": [{"class": "ScnProbe", "fields": {"peer": {"$ref": 2}}}]},
        {"id": 2, "name": "B", "components": [{"class": "ScnProbe", "fields": {"peer": {"$ref": 1}}}]},
        {"name": "C", "active": false, "components": [{"class": "ScnProbe", "fields": {"peer": {"$ref": 1}}}]}]})",
                                   &error);
    ASSERT_NE(scene, nullptr) << error;
    LogCapture cap;
    auto roots = scene->Build();
    ASSERT_EQ(roots.size(), 3u);
    // Checked before the events: with every id present, no reference may warn.
    EXPECT_TRUE(cap.Lines().empty());
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.Awake(B)", "A.OnEnable", "B.Awake(A)", "B.OnEnable"}));
    EXPECT_EQ(roots[0]->GetComponent<ScnProbe>()->peer.Get(), roots[1]);
    EXPECT_EQ(roots[2]->GetComponent<ScnProbe>()->peer.Get(), roots[0]);
    EXPECT_FALSE(roots[2]->activeSelf());
}

// No node has id 3. The warning names scene, field, class and id, and the object is built with a
// null peer. Parse also accepts null for the error text.
TEST_F(SceneTest, DanglingRefWarnsAndTheSceneStillBuilds) {
    auto scene = SceneAsset::Parse("dangling", R"({"roots": [{"name": "A",
        "components": [{"class": "ScnProbe", "fields": {"peer": {"$ref": 3}}}]}]})",
                                   nullptr);
    ASSERT_NE(scene, nullptr);
    LogCapture cap;
    auto roots = scene->Build();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->GetComponent<ScnProbe>()->peer.Get(), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "scene dangling: field peer on ScnProbe: no node or component with id 3"),
              1u);
}

struct BadScene {
    const char* name;
    const char* json;
    // Must be the start of the message, not just some part of it, because the bundle check below
    // joins it directly to "scene/bad: ".
    const char* error;
    // Gives GoogleTest a readable name for the case in place of the struct's bytes.
    friend void PrintTo(const BadScene& c, std::ostream* os) { *os << c.name; }
};

class SceneParseTest : public SceneTest, public ::testing::WithParamInterface<BadScene> {};

// Runs each document twice: Parse returns null and fills error, then the bundle load returns null
// and logs the same text after the entry name. The bundle itself opens, since only its entry is
// bad.
TEST_P(SceneParseTest, RefusesAndTheBundleLoadFails) {
    const BadScene& c = GetParam();
    std::string error;
    EXPECT_EQ(SceneAsset::Parse("bad", c.json, &error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;

    AssetBundle* b = WriteAndLoad({{"scene/bad", ToBytes(c.json)}});
    ASSERT_NE(b, nullptr);
    LogCapture cap;
    EXPECT_EQ(b->LoadAsset(AssetKind::Scene, "bad"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, std::string("scene/bad: ") + c.error), 1u);
}

// Root indices count from 0, so in BadRoot the empty first node is accepted and the second is
// reported as roots[1]. IdAcrossRoots shows that an id must be unique in the whole scene, not just
// below one root.
INSTANTIATE_TEST_SUITE_P(Cases, SceneParseTest,
                         ::testing::Values(BadScene{"NotJson", "{\"roots\": [", "malformed JSON"},
                                           BadScene{"NoRoots", R"({"root": {}})", "roots: expected an array of nodes"},
                                           BadScene{"RootsNotArray", R"({"roots": {}})", "roots: expected an array"},
                                           BadScene{"BadRoot", R"({"roots": [{}, {"name": []}]})",
                                                    "roots[1].name: expected a string"},
                                           BadScene{"IdAcrossRoots", R"({"roots": [{"id": 1}, {"id": 1}]})",
                                                    "roots[1].id: id 1 is used twice"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
