/*
 * Tests how ResMgr opens, shares and unloads bundles, using real bundle files written to temporary
 * stores. A test writes a manifest with the dependency table, writes the bundles, loads them
 * synchronously or through a routine, and then reads the static tables of ResMgr and BundleRef. A
 * bundle records its users, which are assets or other bundles; when the last one goes, its entry
 * moves to a waiting table and a later expiry check unloads it. Those tables outlive a test, so
 * the fixture clears them before and after, and the manifest has to be in place before
 * dependencies can be found.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/EntranceDefine.h"
#include "core/Util.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "resources/BundleRef.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using kelm::core::EntranceDefine;
using kelm::core::Util;
using kelm::engine::AssetBundle;
using kelm::engine::AssetKind;
using kelm::engine::Behaviour;
using kelm::engine::Bytes;
using kelm::engine::LogLevel;
using kelm::engine::Ref;
using kelm::engine::Routine;
using kelm::engine::TextAsset;
using kelm::resources::BundleRef;
using kelm::resources::ResMgr;
using kelm::test::LogCapture;

namespace {

using DepTable = std::vector<std::pair<std::string, std::vector<std::string>>>;

// App is the package's own store, Doc the persistent one.
enum class Store { App, Doc };

// Name and user are taken by value because the routine may be suspended after its caller has
// returned. The flag is set only once the awaited load has ended, whether or not a bundle was
// opened.
Routine AwaitLoad(std::string name, std::string user, bool* done) {
    co_await ResMgr::LoadBundleAsync(std::move(name), std::move(user), false);
    *done = true;
}

// Holds the stores, the routine host and the helpers that the parameterised suites below share.
class BundleLoadTest : public kelm::test::WorldTest {
protected:
    BundleLoadTest() {
        Reset();
        EntranceDefine::ReadInnerOnly = false;
        host = Make("loader")->AddComponent<Behaviour>();
    }
    ~BundleLoadTest() override { Reset(); }
    // DisposeAll leaves the waiting table as it is, so that table is cleared separately; otherwise
    // an entry from one test could expire in the next.
    static void Reset() {
        ResMgr::DisposeAll(true);
        BundleRef::WaitingDisposeBundle.clear();
    }

    // For "a" this gives Bundles/a in the app folder or cur/bundle/a in the doc folder. The store
    // tests compare a bundle's path with this result.
    std::string PathOf(const std::string& name, Store store) const {
        return store == Store::App ? folders.app.path() + "/Bundles/" + name
                                   : folders.doc.path() + "/cur/bundle/" + name;
    }
    // A bundle holding one text asset "content" whose text is the bundle name.
    void Bundle(const std::string& name, Store store = Store::App) const {
        WriteBundle(name, store, {{"text/content", Bytes(name.begin(), name.end())}});
    }
    // A failed assertion in here ends only this helper, not the test that called it.
    void WriteBundle(const std::string& name, Store store,
                     const std::vector<kelm::engine::BundleEntry>& entries) const {
        const std::string path = PathOf(name, store);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(kelm::engine::WriteBundleFile(path, name, Util::NameBytes(name), entries));
    }
    // Writes the manifest bundle and opens it.
    void Manifest(const DepTable& table) const {
        // The table is stored as JSON in an asset of a bundle named after the build platform,
        // which is where preloadManifest looks for it. Call this before loading, since
        // dependencies are read from the opened manifest.
        const std::string json = kelm::engine::AssetBundleManifest::ToJson(table);
        WriteBundle(ResMgr::GetBuildPlatformName(), Store::App,
                    {{"manifest/manifest", Bytes(json.begin(), json.end())}});
        ResMgr::Instance().preloadManifest();
        ASSERT_NE(ResMgr::assetBundleManifest(), nullptr);
    }
    // True means the load ended without waiting for a frame, as it does for a bundle that is
    // already open. False means frames must run before the result is checked.
    bool StartLoad(const std::string& name, const std::string& user = "ui") {
        auto* done = &finished.emplace_back(false);
        host->StartRoutine(AwaitLoad(name, user, done));
        return *done;
    }

    // Loads synchronously, or asynchronously letting frames run until every load has finished.
    void Load(const std::string& name, bool async) {
        if (!async) {
            ResMgr::LoadBundleSync(name);
            return;
        }
        // The user is "fixed" to match the one LoadBundleSync records by default, so tests run in
        // both modes can release the same user.
        StartLoad(name, "fixed");
        // The limit of ten frames turns a load that never ends into a failed assertion instead of
        // a hang.
        for (int i = 0; i < 10 && !AllFinished(); ++i) Step();
        ASSERT_TRUE(AllFinished());
    }
    bool AllFinished() const {
        for (bool f : finished)
            if (!f) return false;
        return true;
    }

    // An entry alone is not enough: the handle in it must still point to a living bundle.
    static bool Open(const std::string& name) {
        auto it = ResMgr::LoadedBundles.find(name);
        return it != ResMgr::LoadedBundles.end() && it->second;
    }
    // Live and Waiting read two different tables. An entry leaves the first for the second when
    // its last user is released, while the bundle itself may still be open.
    static bool Live(const std::string& name) { return BundleRef::BundleRefInfos.contains(name); }
    static bool Waiting(const std::string& name) { return BundleRef::WaitingDisposeBundle.contains(name); }
    // The set of bundle users may be absent, so it is tested before it is searched. The same holds
    // for the asset users below.
    static bool HasBundleUser(const std::string& name, const std::string& user) {
        auto it = BundleRef::BundleRefInfos.find(name);
        return it != BundleRef::BundleRefInfos.end() && it->second.BundleRef && it->second.BundleRef->contains(user);
    }
    static bool HasAssetUser(const std::string& name, const std::string& user) {
        auto it = BundleRef::BundleRefInfos.find(name);
        return it != BundleRef::BundleRefInfos.end() && it->second.AssetRef && it->second.AssetRef->contains(user);
    }
    // Asks the engine and not the cache, so it also finds a second copy or a bundle that was
    // dropped from the cache without being unloaded.
    static size_t EngineCopies(const std::string& name) {
        size_t n = 0;
        for (auto* b : AssetBundle::GetAllLoadedAssetBundles()) n += b->name() == name;
        return n;
    }

    kelm::test::StoreFolders folders;
    Behaviour* host = nullptr;
    // Running routines hold pointers to these flags. A deque keeps its elements in place when it
    // grows at the end, which a vector would not.
    std::deque<bool> finished;
};

// ---- synchronous loading ---------------------------------------------------------------------

TEST_F(BundleLoadTest, OpensOnceAndKeepsTheBundleByName) {
    Manifest({});
    Bundle("a");
    AssetBundle* first = ResMgr::LoadBundleSync("a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ResMgr::LoadBundleSync("a", "other", false), first);
    EXPECT_EQ(EngineCopies("a"), 1u);
    EXPECT_TRUE(HasAssetUser("a", "fixed"));
    EXPECT_TRUE(HasAssetUser("a", "other"));
    // One count for "fixed" from the first load and one for "other" from the second.
    EXPECT_EQ(BundleRef::BundleRefInfos.at("a").refCount, 2);
}

TEST_F(BundleLoadTest, MissingFileReturnsNullWarnsOnceAndRecordsTheUser) {
    Manifest({});
    LogCapture cap;
    EXPECT_EQ(ResMgr::LoadBundleSync("gone", "x", false), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "bundle not exist!!! gone"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
    // The user is recorded even though nothing was opened, so it still has to be released later.
    // No null entry is left in the cache.
    EXPECT_TRUE(HasAssetUser("gone", "x"));
    EXPECT_FALSE(ResMgr::LoadedBundles.contains("gone"));
}

TEST_F(BundleLoadTest, RefusedNameFailsTheLoadButKeepsTheUser) {
    Manifest({});
    LogCapture cap;
    EXPECT_EQ(ResMgr::LoadBundleSync("../outside", "x", false), nullptr);
    // A name that leads out of the store gets a different warning from that of a missing file.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "load bundle fail: ../outside"), 1u);
    EXPECT_TRUE(HasAssetUser("../outside", "x"));
}

// Says which stores hold a copy of the bundle and which copy must be the one opened.
struct StoreCase {
    const char* label;
    bool inDoc;
    bool inApp;
    Store expected;
};

class BundleLoadStore : public BundleLoadTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(BundleLoadStore, PersistentCopyComesBeforeTheAppPackage) {
    Manifest({});
    if (GetParam().inDoc) Bundle("a", Store::Doc);
    if (GetParam().inApp) Bundle("a", Store::App);
    AssetBundle* bundle = ResMgr::LoadBundleSync("a");
    ASSERT_NE(bundle, nullptr);
    // Both copies have the same name and content, so only the path tells which one was opened.
    EXPECT_EQ(bundle->path(), PathOf("a", GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, BundleLoadStore,
                         ::testing::Values(StoreCase{"app_only", false, true, Store::App},
                                           StoreCase{"persistent_only", true, false, Store::Doc},
                                           StoreCase{"both", true, true, Store::Doc}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(BundleLoadTest, DependenciesAreLoadedAndReferencedByTheBundle) {
    // Here e is needed twice, by a directly and by d, and so ends up with two bundle users.
    Manifest({{"a", {"d", "e"}}, {"d", {"e"}}});
    for (const char* name : {"a", "d", "e"}) Bundle(name);
    // Only the direct dependencies are listed, in manifest order.
    EXPECT_EQ(ResMgr::GetDepBundles("a"), (std::vector<std::string>{"d", "e"}));
    EXPECT_TRUE(ResMgr::GetDepBundles("unknown").empty());

    ASSERT_NE(ResMgr::LoadBundleSync("a"), nullptr);
    EXPECT_TRUE(Open("d"));
    EXPECT_TRUE(Open("e"));
    EXPECT_TRUE(HasBundleUser("d", "a"));
    EXPECT_TRUE(HasBundleUser("e", "a"));
    EXPECT_TRUE(HasBundleUser("e", "d"));  // d visited its own dependencies
}

TEST_F(BundleLoadTest, SharedDependencyWaitsOnlyWhenTheLastUserIsUnloaded) {
    Manifest({{"a", {"d"}}, {"b", {"d"}}});
    for (const char* name : {"a", "b", "d"}) Bundle(name);
    ResMgr::LoadBundleSync("a");
    ResMgr::LoadBundleSync("b");

    // This takes a off d's users. With b still there, d stays live.
    ResMgr::UnloadBundle("a");
    EXPECT_FALSE(Open("a"));
    EXPECT_TRUE(Live("d"));
    EXPECT_TRUE(HasBundleUser("d", "b"));
    // UnloadBundle closes the bundle but does not release its asset user "fixed", so the entry
    // remains.
    EXPECT_TRUE(Live("a"));  // its own entry is not touched

    ResMgr::UnloadBundle("b");
    EXPECT_FALSE(Live("d"));
    EXPECT_TRUE(Waiting("d"));
    EXPECT_TRUE(Open("d"));  // unloaded by the expiry check, not before
}

// Pairs the unload flag with whether an asset already loaded from the bundle should survive.
struct UnloadCase {
    const char* label;
    bool unloadObj;
    bool assetAlive;
};

class BundleLoadUnload : public BundleLoadTest, public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(BundleLoadUnload, UnloadKeepsOrDestroysLoadedObjects) {
    Manifest({});
    Bundle("a");
    AssetBundle* bundle = ResMgr::LoadBundleSync("a");
    ASSERT_NE(bundle, nullptr);
    Ref<TextAsset> asset(bundle->LoadAsset<TextAsset>(AssetKind::Text, "content"));
    ASSERT_TRUE(asset);
    // The raw pointer must not be used after the unload; the handle turns false once the bundle is
    // destroyed.
    Ref<AssetBundle> handle(bundle);

    ResMgr::UnloadBundle("a", GetParam().unloadObj);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(ResMgr::LoadedBundles.contains("a"));
    EXPECT_EQ(static_cast<bool>(asset), GetParam().assetAlive);
    EXPECT_NE(ResMgr::LoadBundleSync("a"), nullptr);  // can be opened again
}

INSTANTIATE_TEST_SUITE_P(Cases, BundleLoadUnload,
                         ::testing::Values(UnloadCase{"keep_objects", false, true},
                                           UnloadCase{"with_objects", true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(BundleLoadTest, UnloadAssetReleasesTheAssetUserOfItsBundle) {
    Manifest({});
    const std::string path = "Config/Items/List.txt";
    const std::string bundle = ResMgr::GetBundleName(path);
    Bundle(bundle);
    // The user is the name derived from the path: Config/Items/List.txt gives "list". UnloadAsset
    // is later given only the path and has to arrive at the same user.
    ResMgr::LoadBundleSync(bundle, ResMgr::pathToAbName(path), false);
    ASSERT_TRUE(HasAssetUser(bundle, "list"));

    ResMgr::UnloadAsset(path);
    // "list" was the only user, so releasing it sends the bundle to wait.
    EXPECT_TRUE(Waiting(bundle));
}

TEST_F(BundleLoadTest, ExpiryUnloadsTheBundleWithItsObjectsAndReleasesDependencies) {
    Manifest({{"a", {"d"}}});
    Bundle("a");
    Bundle("d");
    AssetBundle* bundle = ResMgr::LoadBundleSync("a", "user", false);
    Ref<TextAsset> asset(bundle->LoadAsset<TextAsset>(AssetKind::Text, "content"));
    // Releasing the only user starts the wait; the 301 step then takes it past the expiry time.
    BundleRef::DelRefByAsset("a", "user");
    Step(301);

    ResMgr::CheckExpiredBundle(false);
    EXPECT_FALSE(ResMgr::LoadedBundles.contains("a"));
    EXPECT_FALSE(asset);
    // The check that unloads a also releases d, whose own wait starts only now. That is why a
    // second 301 step is needed before d goes.
    EXPECT_TRUE(Waiting("d"));  // for a later check
    EXPECT_TRUE(Open("d"));

    Step(301);
    ResMgr::CheckExpiredBundle(false);
    EXPECT_FALSE(ResMgr::LoadedBundles.contains("d"));
    EXPECT_EQ(EngineCopies("d"), 0u);
}

// ---- missing manifest, never-opened bundles, cycles -------------------------------------------

class BundleLoadModes : public BundleLoadTest, public ::testing::WithParamInterface<bool> {
protected:
    // Hides the two-argument Load of the base and takes the mode from the parameter, so each test
    // body runs once synchronously and once asynchronously.
    void Load(const std::string& name) { BundleLoadTest::Load(name, GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Modes, BundleLoadModes, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "async" : "sync"); });

TEST_P(BundleLoadModes, MissingManifestMeansNoDependenciesWithAWarningEachTime) {
    // Capturing begins before the manifest is requested, because the first warning comes from that
    // request.
    LogCapture cap;
    ResMgr::Instance().preloadManifest();
    EXPECT_EQ(cap.Count(LogLevel::Warning, "bundle not exist!!! " + ResMgr::GetBuildPlatformName()), 1u);
    EXPECT_EQ(ResMgr::assetBundleManifest(), nullptr);
    Bundle("a");
    Bundle("b");

    Load("a");
    Load("b");
    EXPECT_TRUE(Open("a"));
    EXPECT_TRUE(Open("b"));
    // The warning is repeated for each bundle loaded, while the bundles themselves still open.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "load Deps fail: a"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "load Deps fail: b"), 1u);
    EXPECT_TRUE(ResMgr::GetDepBundles("a").empty());
}

TEST_P(BundleLoadModes, DependenciesOfANeverOpenedBundleAreReleasedByItsUnload) {
    Manifest({{"m", {"d"}}});
    Bundle("d");  // "m" has no file
    Load("m");
    ASSERT_FALSE(ResMgr::LoadedBundles.contains("m"));
    // Although m could not be opened, its dependency was loaded and is held in its name. Without a
    // release for this case, d would stay open for good.
    ASSERT_TRUE(HasBundleUser("d", "m"));

    ResMgr::UnloadBundle("m");
    EXPECT_TRUE(Waiting("d"));
    // Only the hold on d is released; m keeps its entry because its asset user is still recorded.
    EXPECT_TRUE(Live("m"));
}

TEST_P(BundleLoadModes, DependenciesOfANeverOpenedBundleAreReleasedWhenItExpires) {
    Manifest({{"m", {"d"}}});
    Bundle("d");
    Load("m");
    // Removing the only asset user sends m to wait even though it never had a bundle.
    BundleRef::DelRefByAsset("m", "fixed");
    ASSERT_TRUE(Waiting("m"));
    Step(1);

    // With true, a step of 1 after the release is enough, where the check with false above is
    // given 301.
    ResMgr::CheckExpiredBundle(true);
    EXPECT_FALSE(Waiting("m"));
    // Dropping m released d during the same check, so d needs another step and another check to
    // go.
    EXPECT_TRUE(Waiting("d"));
    Step(1);
    ResMgr::CheckExpiredBundle(true);
    EXPECT_FALSE(Waiting("d"));
    EXPECT_EQ(EngineCopies("d"), 0u);
}

// The first value selects asynchronous loading, the second whether the files exist.
class BundleLoadCycle : public BundleLoadTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(BundleLoadCycle, DependencyCycleEnds) {
    const auto [async, present] = GetParam();
    // Loading a visits b, which leads back to a. The walk has to stop there and still record each
    // bundle as a user of the other.
    Manifest({{"a", {"b"}}, {"b", {"a"}}});
    if (present) {
        Bundle("a");
        Bundle("b");
    }
    Load("a", async);
    EXPECT_TRUE(HasBundleUser("b", "a"));
    EXPECT_TRUE(HasBundleUser("a", "b"));
    // With the files missing neither bundle opens, yet the load must end and the users above are
    // still recorded.
    EXPECT_EQ(Open("a"), present);
    EXPECT_EQ(Open("b"), present);
    EXPECT_EQ(EngineCopies("a"), present ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BundleLoadCycle, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             // The four combinations get names such as async_present and
                             // sync_missing.
                             return std::string(std::get<0>(info.param) ? "async" : "sync") +
                                    (std::get<1>(info.param) ? "_present" : "_missing");
                         });

// ---- asynchronous loading ---------------------------------------------------------------------

TEST_F(BundleLoadTest, AsyncLoadIsAwaitedByARoutine) {
    Manifest({{"a", {"d"}}});
    Bundle("a");
    Bundle("d");
    // The first open has to wait for a frame, so the routine is still suspended when StartLoad
    // returns.
    EXPECT_FALSE(StartLoad("a"));
    EXPECT_TRUE(HasAssetUser("a", "ui"));  // recorded before the first wait
    EXPECT_FALSE(ResMgr::LoadedBundles.contains("a"));

    for (int i = 0; i < 10 && !finished.front(); ++i) Step();
    ASSERT_TRUE(finished.front());
    EXPECT_TRUE(Open("a"));
    EXPECT_TRUE(Open("d"));
    EXPECT_TRUE(HasBundleUser("d", "a"));

    EXPECT_TRUE(StartLoad("a", "again"));  // already open: ends at once
}

TEST_F(BundleLoadTest, AsyncLoadThatOpenedNothingCachesNothing) {
    Manifest({});
    std::filesystem::create_directories(folders.app.path() + "/Bundles");
    // The file exists, so the load gets past the missing-file case and fails only when the content
    // is opened.
    folders.app.Write("Bundles/a", std::string("not a bundle"));
    StartLoad("a");
    Frames(3);
    ASSERT_TRUE(finished.back());
    // A cached failure would be taken for a finished load and block the second attempt below.
    EXPECT_FALSE(ResMgr::LoadedBundles.contains("a"));

    // Writes a valid bundle over the same path, Bundles/a in the app store.
    Bundle("a");
    StartLoad("a");
    Frames(3);
    ASSERT_TRUE(finished.back());
    EXPECT_TRUE(Open("a"));
}

TEST_F(BundleLoadTest, TwoAsyncLoadsInFlightShareOneOpen) {
    Manifest({});
    Bundle("a");
    LogCapture cap;
    StartLoad("a", "first");
    // No frame runs between the two starts, so the second finds the first still in flight.
    StartLoad("a", "second");
    Frames(3);
    ASSERT_TRUE(finished[0] && finished[1]);
    EXPECT_TRUE(Open("a"));
    EXPECT_EQ(EngineCopies("a"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    // The open is shared but the users are not: "first" and "second" each count once.
    EXPECT_EQ(BundleRef::BundleRefInfos.at("a").refCount, 2);
}

TEST_F(BundleLoadTest, SyncLoadDuringAnAsyncLoadTakesOverItsRequest) {
    Manifest({});
    Bundle("a");
    LogCapture cap;
    StartLoad("a");
    // Called while the routine is still waiting; it must return a usable bundle at once, without
    // opening a second copy.
    AssetBundle* bundle = ResMgr::LoadBundleSync("a");
    ASSERT_NE(bundle, nullptr);
    Frames(3);
    ASSERT_TRUE(finished.back());
    // When the routine resumes, it must keep the bundle already handed out and not replace it in
    // the cache.
    EXPECT_EQ(ResMgr::LoadedBundles.at("a").Get(), bundle);
    EXPECT_EQ(EngineCopies("a"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}

// ---- start-up and restart ---------------------------------------------------------------------

TEST_F(BundleLoadTest, InitOpensTheManifestOnceAndEmptiesTheCache) {
    Manifest({{"a", {}}});
    // Manifest has already opened this bundle, so Init must find it open and keep the same one.
    AssetBundle* manifestBundle = ResMgr::mainAssetBundle();
    Bundle("a");
    ResMgr::LoadBundleSync("a");

    ResMgr::Instance().Init();
    EXPECT_TRUE(ResMgr::LoadedBundles.empty());
    EXPECT_EQ(ResMgr::mainAssetBundle(), manifestBundle);
    // Init forgets the bundle but does not close it, so the engine still has its copy.
    EXPECT_EQ(EngineCopies("a"), 1u);  // emptied, not unloaded
}

TEST_F(BundleLoadTest, DisposeAllThenPreloadManifestOpensTheManifestAgain) {
    Manifest({{"a", {"d"}}});
    Bundle("a");
    Bundle("d");
    ResMgr::LoadBundleSync("a");
    // Puts a in the waiting table before the disposal, to show below that the entry outlives it.
    BundleRef::DelRefByAsset("a", "fixed");  // a waits
    // The handle shows whether the old manifest bundle was really destroyed and not merely dropped
    // by ResMgr.
    Ref<AssetBundle> oldManifest(ResMgr::mainAssetBundle());

    ResMgr::DisposeAll(true);
    EXPECT_TRUE(ResMgr::LoadedBundles.empty());
    EXPECT_TRUE(BundleRef::BundleRefInfos.empty());
    EXPECT_EQ(ResMgr::mainAssetBundle(), nullptr);
    EXPECT_FALSE(oldManifest);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());

    ResMgr::Instance().preloadManifest();
    EXPECT_NE(ResMgr::mainAssetBundle(), nullptr);
    EXPECT_NE(ResMgr::assetBundleManifest(), nullptr);

    // The entry left waiting is dropped later and finds nothing open.
    ResMgr::LoadBundleSync("d", "new", false);
    Step(1);
    ResMgr::CheckExpiredBundle(true);
    EXPECT_FALSE(Waiting("a"));
    // The new manifest still lists d as a dependency of a, but d is held by its user "new", so
    // dropping the old entry of a must not close it.
    EXPECT_TRUE(Open("d"));
    EXPECT_TRUE(HasAssetUser("d", "new"));
}

}  // namespace
