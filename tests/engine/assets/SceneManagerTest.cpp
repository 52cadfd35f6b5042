/*
 * Checks loading scenes by name, from .scene files in the app folder and from scene entries of
 * open bundles. SceneManager checks a scene at the call and queues it; the swap comes when the
 * frame ends, which the tests bring about with Step. A bad scene therefore fails at once and
 * leaves an earlier queued load alone. A queued load can still be lost to a later load, an
 * unloaded bundle or the end of the world, and the async operation then reports isDone without
 * succeeded.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

namespace {

// Lists root objects only, in the world's order, so the comparisons below also check that order.
std::vector<std::string> RootNames(const World& w) {
    std::vector<std::string> names;
    for (GameObject* go : w.roots()) names.push_back(go->name());
    return names;
}

class SceneManagerTest : public kelm::test::WorldTest {
protected:
    // "Old" stands for the scene before the load: it must be gone once a load lands and still be
    // there when none does.
    SceneManagerTest() { Make("Old"); }
    void WriteScene(const std::string& name, const std::string& json) {
        folders.app.Write("Scenes/" + name + ".scene", json);
    }

    kelm::test::StoreFolders folders;
};

// Sword is a child, so it is missing from RootNames and is looked up by path instead.
const char* kLevel = R"({"roots": [{"name": "Camera"}, {"name": "Hero", "children": [{"name": "Sword"}]}]})";

TEST_F(SceneManagerTest, LoadReplacesSceneAtEndOfFrame) {
    WriteScene("level1", kLevel);
    GameObject* kept = Make("Keeper");
    DontDestroyOnLoad(kept);

    // True means that the scene was accepted and queued, not that it is in place.
    ASSERT_TRUE(SceneManager::LoadScene("level1"));
    // Nothing changes until the frame ends.
    EXPECT_EQ(RootNames(*world), (std::vector<std::string>{"Old", "Keeper"}));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Main");

    Step();
    // The kept object comes first, then the new roots in the order of the file.
    EXPECT_EQ(RootNames(*world), (std::vector<std::string>{"Keeper", "Camera", "Hero"}));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "level1");
    EXPECT_NE(GameObject::Find("Hero/Sword"), nullptr);
}

// No scene file is written here: the path is put together from the name alone.
TEST_F(SceneManagerTest, PathIsScenesFolderOfApp) {
    EXPECT_EQ(SceneManager::ScenePath("menu"), folders.app.path() + "/Scenes/menu.scene");
}

struct BadLoad {
    const char* label;
    const char* name;
    // Null leaves the file unwritten, either because it should be missing or because the name is
    // refused anyway.
    const char* json;  // written as the file of `name` when set
    const char* logFragment;
};
// Lets GoogleTest print a case by its label instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const BadLoad& c) { return os << c.label; }

class SceneManagerBadLoad : public SceneManagerTest, public ::testing::WithParamInterface<BadLoad> {};

// Queues a good scene, then tries the bad one. The failure must be logged once, return false and
// leave the queue as it was, which shows when "good" lands on the next Step.
TEST_P(SceneManagerBadLoad, FailsWithErrorAndKeepsScene) {
    const BadLoad& c = GetParam();
    if (c.json) WriteScene(c.name, c.json);
    WriteScene("good", kLevel);
    ASSERT_TRUE(SceneManager::LoadScene("good"));

    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene(c.name));
    EXPECT_EQ(log.Count(LogLevel::Error, c.logFragment), 1u) << "log lines: " << log.Lines().size();

    // The load queued before the bad one still lands.
    Step();
    EXPECT_EQ(RootNames(*world), (std::vector<std::string>{"Camera", "Hero"}));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "good");

    // The async form gives an operation even on failure, already done and without success, so a
    // caller can ask it in the usual way.
    auto op = SceneManager::LoadSceneAsync(c.name);
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    Step();
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "good");
}

// The cases fail at three stages. "sub/level", "sub\\level", ".." and the empty name are refused
// as names, "nowhere" passes that check but has no file, and the others have a file that does not
// parse. BadNode is valid JSON whose node has an array for a name.
INSTANTIATE_TEST_SUITE_P(Cases, SceneManagerBadLoad,
                         ::testing::Values(BadLoad{"Missing", "nowhere", nullptr, "not found"},
                                           BadLoad{"NotJson", "broken", "{roots: [", "does not parse"},
                                           BadLoad{"NotAScene", "plain", R"({"root": {}})", "does not parse"},
                                           BadLoad{"BadNode", "badnode", R"({"roots": [{"name": []}]})",
                                                   "does not parse"},
                                           BadLoad{"EmptyName", "", nullptr, "bad scene name"},
                                           BadLoad{"ParentFolder", "..", nullptr, "bad scene name"},
                                           BadLoad{"WithFolder", "sub/level", nullptr, "bad scene name"},
                                           BadLoad{"Backslash", "sub\\level", nullptr, "bad scene name"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SceneManagerTest, AsyncDoneOnlyAfterSceneLanded) {
    WriteScene("level1", kLevel);
    auto op = SceneManager::LoadSceneAsync("level1");
    ASSERT_NE(op, nullptr);
    // The file has been accepted by now, but done means landed, so the operation waits for the end
    // of the frame.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->sceneName(), "level1");

    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->succeeded());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(GameObject::Find("Hero"), nullptr);
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
}

TEST_F(SceneManagerTest, AsyncReplacedByLaterLoadIsDoneWithoutSuccess) {
    WriteScene("first", R"({"roots": [{"name": "A"}]})");
    WriteScene("second", R"({"roots": [{"name": "B"}]})");
    auto first = SceneManager::LoadSceneAsync("first");
    LogCapture log;
    auto second = SceneManager::LoadSceneAsync("second");
    // The earlier operation ends inside the second call, before any Step. Only one load is pending
    // at a time, and the later one wins.
    EXPECT_TRUE(first->isDone());
    EXPECT_FALSE(first->succeeded());
    EXPECT_EQ(log.Count(LogLevel::Warning, "'first' was dropped"), 1u);
    EXPECT_FALSE(second->isDone());

    Step();
    EXPECT_TRUE(second->succeeded());
    EXPECT_EQ(RootNames(*world), (std::vector<std::string>{"B"}));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "second");
}

TEST_F(SceneManagerTest, PendingAsyncEndsWhenWorldGoes) {
    WriteScene("level1", kLevel);
    auto op = SceneManager::LoadSceneAsync("level1");
    LogCapture log;
    // Code that waits for isDone must not wait forever, so the world ends its pending load on the
    // way out.
    world.reset();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    EXPECT_EQ(log.Count(LogLevel::Warning, "dropped"), 1u);
}

TEST_F(SceneManagerTest, NoWorldFailsWithError) {
    WriteScene("level1", kLevel);
    world.reset();
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("level1"));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "");
    auto op = SceneManager::LoadSceneAsync("level1");
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    // LoadScene and LoadSceneAsync each log this once; the question for the active scene has a
    // message of its own.
    EXPECT_EQ(log.Count(LogLevel::Error, "without a world"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error, "no active scene"), 1u);
}

TEST_F(SceneManagerTest, LoadingSameSceneAgainRebuildsIt) {
    WriteScene("level1", kLevel);
    ASSERT_TRUE(SceneManager::LoadScene("level1"));
    Step();
    GameObject* hero = GameObject::Find("Hero");
    ASSERT_NE(hero, nullptr);
    // Taken before the reload because hero itself is stale afterwards. The dead handle proves that
    // the new Hero is another object, not the old one left in place.
    Ref<GameObject> oldHero(hero);
    ASSERT_TRUE(SceneManager::LoadScene("level1"));
    Step();
    EXPECT_FALSE(oldHero.IsAlive());
    EXPECT_EQ(RootNames(*world), (std::vector<std::string>{"Camera", "Hero"}));
}

// Scenes of open bundles: entry "scene/<lower-cased name>", found before the app folder's.
class SceneManagerBundleTest : public SceneManagerTest {
protected:
    // Runs before the base class drops its folders, so the bundles are unloaded while their files
    // still exist.
    ~SceneManagerBundleTest() override { AssetBundle::UnloadAllAssetBundles(true); }
    // The bundle goes to the doc folder, away from Scenes, so a scene in it is found only because
    // the bundle is open. The helper uses EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    AssetBundle* OpenBundle(const std::string& name, const std::string& entry, const std::string& json) {
        const std::string path = folders.doc / name;
        EXPECT_TRUE(WriteBundleFile(path, name, {}, {{entry, Bytes(json.begin(), json.end())}}));
        return AssetBundle::LoadFromFile(path);
    }
};

TEST_F(SceneManagerBundleTest, ABundleSceneLoadsByNameAndWinsOverABuiltInOne) {
    WriteScene("City", R"({"roots": [{"name": "BuiltIn"}]})");
    // The entry is "scene/city" while the call asks for "City": the lookup uses lower case, and
    // the active scene name keeps the caller's spelling.
    ASSERT_NE(OpenBundle("city_res", "scene/city", R"({"roots": [{"name": "FromBundle"}]})"), nullptr);
    auto op = SceneManager::LoadSceneAsync("City");
    Step();
    EXPECT_TRUE(op->succeeded());
    EXPECT_EQ(RootNames(*world), (std::vector<std::string>{"FromBundle"}));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "City");

    // Without the bundle, the built-in scene again.
    AssetBundle::UnloadAllAssetBundles(true);
    ASSERT_TRUE(SceneManager::LoadScene("City"));
    Step();
    EXPECT_EQ(RootNames(*world), (std::vector<std::string>{"BuiltIn"}));
}

TEST_F(SceneManagerBundleTest, ABundleUnloadedBeforeTheSceneLandsEndsTheLoadWithoutSuccess) {
    AssetBundle* bundle = OpenBundle("city_res", "scene/city", R"({"roots": [{"name": "FromBundle"}]})");
    ASSERT_NE(bundle, nullptr);
    auto op = SceneManager::LoadSceneAsync("City");
    // The load was accepted while the bundle was open, so its loss shows only when the frame ends.
    // By then the old scene is being replaced, which leaves the world with no roots.
    bundle->Unload(true);
    LogCapture log;
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    EXPECT_EQ(log.Count(LogLevel::Warning, "unloaded before the scene landed"), 1u);
    EXPECT_EQ(RootNames(*world), (std::vector<std::string>{})) << "the old scene went all the same";
}

// Once an open bundle has the entry, that entry decides the result. The scene fails at the call,
// nothing is queued and "Old" survives the Step, although a valid City file lies in the app
// folder.
TEST_F(SceneManagerBundleTest, ABrokenBundleSceneFailsAndIsNotReplacedByTheBuiltInOne) {
    WriteScene("City", R"({"roots": [{"name": "BuiltIn"}]})");
    ASSERT_NE(OpenBundle("city_res", "scene/city", R"({"root": {}})"), nullptr);
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("City");
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    EXPECT_EQ(log.Count(LogLevel::Error, "scene 'City' of bundle city_res does not load"), 1u);
    Step();
    EXPECT_EQ(RootNames(*world), (std::vector<std::string>{"Old"}));
}

}  // namespace
