/*
 * Checks how ResMgr names bundles, computes their offsets, looks files up in several places and
 * changes files under the persistent root. Naming is tested twice, against a table of known
 * results and against a regular-expression oracle fed with generated paths. The offset tests
 * follow a name through escape, hash and cut, and compare the result with BundleOffset. The
 * remaining tests run on a fixture that gives ResMgr temporary folders and captures the log. That
 * fixture changes process-wide settings such as the platform and the Java bridge, so its
 * destructor must put them back before the next test starts.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/EntranceDefine.h"
#include "core/PathGuard.h"
#include "core/Util.h"
#include "engine/device/Application.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/folder/FolderAssetHelper.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/RecordingJavaBridge.h"
#include "support/TempDir.h"

using kelm::core::EntranceDefine;
using kelm::core::PathError;
using kelm::core::Util;
using kelm::engine::Application;
using kelm::engine::Bytes;
using kelm::engine::JavaValue;
using kelm::engine::kAndroidHelperClass;
using kelm::engine::LogLevel;
using kelm::engine::RuntimePlatform;
using kelm::resources::ResMgr;
using kelm::test::LogCapture;
using kelm::test::StoreFolders;
namespace fs = std::filesystem;

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string S(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Changes only the ASCII letters, whatever the locale, so the non-ASCII bytes in the generated
// paths pass through untouched.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// ---- bundle names -------------------------------------------------------------------

struct NameCase {
    const char* path;
    const char* expected;  // the name itself, or the text digested into it
    enum Kind { Plain, Digest, DynamicDigest } kind;
};

// For a DynamicDigest the folder prefix stays readable and only the text after it is hashed. The
// table can therefore show the text that goes into the digest instead of an opaque hash.
std::string Expected(const NameCase& c) {
    switch (c.kind) {
        case NameCase::Plain:
            return c.expected;
        case NameCase::Digest:
            return Util::md5str(c.expected);
        case NameCase::DynamicDigest:
            return "dynamicres/" + Util::md5str(c.expected);
    }
    // Reached only if kind holds a value outside the enumerators; it gives every path through the
    // function a return value.
    return "";
}

TEST(ResMgrStoreNaming, GetBundleNameFollowsTheRules) {
    // The depth rules show in the long rows: "LDt/A/B/C/D/E/F/G/h.lua" keeps ldt and five more
    // folders, giving "ldt/a/b/c/d/e". A path with too few folders to cut is digested whole, file
    // name included, as with "DynamicRes/Icon.png" and "Readme.TXT".
    const NameCase cases[] = {
        {"LDt/Net/Network.txt", "ldt/net", NameCase::Digest},
        {"LDt/Net/Login.txt", "ldt/net", NameCase::Digest},
        {"LDt/Net/Sub/A.txt", "ldt/net/sub", NameCase::Digest},
        {"LDt/A/B/C/D/E/F/G/h.lua", "ldt/a/b/c/d/e", NameCase::Digest},
        {"DynamicRes/Atlas/Hero.spriteatlas", "atlas/hero", NameCase::DynamicDigest},
        {"DynamicRes/SI/Icons/Sword.big.png", "si/icons/sword", NameCase::DynamicDigest},
        {"DynamicRes/Fbx/Hero/Body/Parts/Arm.fbx", "dynamicres/fbx/hero/body", NameCase::DynamicDigest},
        {"DynamicRes/Fbx/Hero/Arm.fbx", "dynamicres/fbx/hero", NameCase::DynamicDigest},
        {"DynamicRes/Effect/Fire/Big/Ball.prefab", "dynamicres/effect/fire", NameCase::DynamicDigest},
        {"DynamicRes/Icon.png", "dynamicres/icon.png", NameCase::DynamicDigest},
        {"UI/Common_atlas0.png", "ui/common_res", NameCase::Plain},
        {"UI/Common_desc.bytes", "ui/common_desc", NameCase::Plain},
        {"UI/Loading.png", "ui/loading.png", NameCase::Plain},
        {"Atlas/Common", "atlas/common", NameCase::Digest},
        {"Atlas/Common.Part.png", "atlas/common", NameCase::Digest},
        {"Effect/Battle2/Fire/Big/Red/Ball.template", "effect/battle2/fire/big", NameCase::Digest},
        {"Templates/Battle/Unit/Hero/Knight/A.template", "templates/battle/unit/hero", NameCase::Digest},
        {"Effect/Other/Fire/Big/Ball.template", "effect/other/fire", NameCase::Digest},
        {"Data/Hero/hero.bytes", "data/hero", NameCase::Digest},
        {"Sound/click.mp3", "sound", NameCase::Digest},
        {"Readme.TXT", "readme.txt", NameCase::Digest},
    };
    for (const NameCase& c : cases) EXPECT_EQ(ResMgr::GetBundleName(c.path), Expected(c)) << c.path;
}

// A description name is the path without its extension, so a path with no dot has no valid name.
// It must throw and also leave exactly one warning that names the path.
TEST(ResMgrStoreNaming, UiDescriptionPathWithoutExtensionIsAnError) {
    LogCapture cap;
    EXPECT_THROW(ResMgr::GetBundleName("UI/Main_desc"), std::invalid_argument);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "UI/Main_desc"), 1u);
}

// The rules as regular expressions, taken literally: the oracle for the hand-written code.
std::string OracleBundleName(const std::string& path) {
    // The group cannot cross an underscore, so the cut falls at the first one:
    // "ui/common_atlas0.png" yields "ui/common", and the caller appends "_res".
    static const std::regex uiRes("^([^_]*)_.*$");
    // The repeat is greedy and the group must be followed by a slash, so it takes as many folders
    // as it can, six at most, and never the last segment.
    static const std::regex ldt("^(([^/]*/){0,5}[^/]*)/.*$");
    // Cuts at the first dot anywhere, even one in a folder: "atlas/a.b/c" becomes "atlas/a".
    static const std::regex atlas("^([^\\.]*).*$");
    static const std::regex dynAtlas("^dynamicres/([^\\.]*).*$");
    // Keeps up to two more segments after "dynamicres/fbx", whereas the general dynamicres pattern
    // below keeps only one after its second segment.
    static const std::regex dynFbx("^(dynamicres/([^/]*/){0,2}[^/]*)/.*$");
    static const std::regex dyn("^(dynamicres/([^/]*/){0,1}[^/]*)/.*$");
    static const std::regex battle("^(([^/]*/){0,3}[^/]*)/.*$");
    static const std::regex other("^(([^/]*/){0,2}[^/]*)/.*$");

    const std::string p = Lower(path);
    // A path that does not match its pattern comes back whole. This is how "ui/loading.png", which
    // has no underscore, keeps its full name.
    auto rewrite = [&](const std::regex& e, const char* replacement) {
        std::smatch m;
        return std::regex_match(p, m, e) ? m.format(replacement) : p;
    };
    auto digest = [](const std::string& t) { return Util::md5str(Lower(t)); };
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that never scans the rest of the path.
    auto starts = [&](const char* prefix) { return p.rfind(prefix, 0) == 0; };

    if (starts("ui/")) {
        // The marker counts anywhere after the prefix, folders included, and it wins over the
        // underscore rule, which would otherwise turn "ui/common_desc.bytes" into "ui/common_res".
        if (p.find("_desc") != std::string::npos) {
            // The last dot is taken from the whole path, not just the file name, so
            // "ui/a.b/c_desc" is cut to "ui/a".
            const size_t dot = p.rfind('.');
            if (dot == std::string::npos) throw std::invalid_argument("no extension");
            return p.substr(0, dot);
        }
        return rewrite(uiRes, "$1_res");
    }
    if (starts("ldt/")) return digest(rewrite(ldt, "$1"));
    if (starts("atlas/")) return digest(rewrite(atlas, "$1"));
    // The narrower dynamicres prefixes must be tested before the plain "dynamicres/" below, which
    // would match them too and cut by folder depth instead of at the dot.
    if (starts("dynamicres/atlas/") || starts("dynamicres/si/")) return "dynamicres/" + digest(rewrite(dynAtlas, "$1"));
    if (starts("dynamicres/fbx/")) return "dynamicres/" + digest(rewrite(dynFbx, "$1"));
    if (starts("dynamicres/")) return "dynamicres/" + digest(rewrite(dyn, "$1"));
    // These two prefixes keep four segments where the fallback keeps three:
    // "effect/battle2/fire/big" against "effect/other/fire".
    if (starts("effect/battle2/") || starts("templates/battle/")) return digest(rewrite(battle, "$1"));
    return digest(rewrite(other, "$1"));
}

// Paths built to hit the edges: prefixes that almost match, empty segments, dots and
// underscores in folders, the description marker anywhere, non-ASCII bytes.
std::vector<std::string> GeneratedPaths(size_t count) {
    const char* prefixes[] = {"UI/",
                              "ui",
                              "uI/x_",
                              "LDt/",
                              "ldt",
                              "Atlas/",
                              "atlas.",
                              "DynamicRes/",
                              "DynamicRes/Atlas/",
                              "dynamicres/SI/",
                              "DynamicRes/si",
                              "DynamicRes/Fbx/",
                              "dynamicres/fbx",
                              "dynamicres",
                              "DynamicResX/",
                              "Effect/Battle2/",
                              "effect/battle22/",
                              "Templates/Battle/",
                              "templates/battlex/",
                              "Data/",
                              "Sound/",
                              "",
                              "/",
                              "Effect/"};
    const char* pieces[] = {"a", "Hero", "_", ".", "_desc", "x.y", "Big_Red", "9", "", "\xE4\xB8\xAD", "-", "..", "Z"};
    const char* extensions[] = {"", ".png", ".txt", ".template", ".a.b", ".", "_desc.bytes"};
    // The fixed seed makes each run test the same paths. The raw generator output is reduced with
    // % rather than through a standard distribution, whose results may differ between library
    // implementations.
    std::mt19937 rng(20240611);
    std::vector<std::string> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        std::string p = prefixes[rng() % std::size(prefixes)];
        // Between zero and eight segments; with zero, the prefix meets the extension directly.
        // Eight is enough to go past the deepest cut of six.
        const int segments = static_cast<int>(rng() % 9);
        for (int s = 0; s < segments; ++s) {
            if (s > 0) p += '/';
            // A segment may get no pieces at all, which produces empty segments and double
            // slashes.
            const int parts = static_cast<int>(rng() % 3);
            for (int k = 0; k < parts; ++k) p += pieces[rng() % std::size(pieces)];
        }
        p += extensions[rng() % std::size(extensions)];
        if (rng() % 8 == 0) p += '/';
        out.push_back(p);
    }
    return out;
}

TEST(ResMgrStoreNaming, GetBundleNameAgreesWithTheRegularExpressions) {
    LogCapture cap;  // the description-path errors warn
    for (const std::string& path : GeneratedPaths(3000)) {
        // An empty optional stands for "refused with invalid_argument". A path refused by both
        // sides compares equal, and a path refused by only one side fails the test.
        std::optional<std::string> expected, actual;
        try {
            expected = OracleBundleName(path);
        } catch (const std::invalid_argument&) {
        }
        // Has its own try block so that a refusal by the oracle does not skip the call under test.
        // Any other exception type escapes and fails the test.
        try {
            actual = ResMgr::GetBundleName(path);
        } catch (const std::invalid_argument&) {
        }
        EXPECT_EQ(actual, expected) << '"' << path << '"';
    }
}

// Only the last dot of the file name counts: "Data/x.tar.GZ" keeps "x.tar", and the dot in the
// folder of "a.b/C" is ignored. A name that starts with its only dot, or a path that ends in a
// slash, gives an empty name.
TEST(ResMgrStoreNaming, PathToAbNameIsTheLowerCaseFileNameWithoutExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"UI/Common_atlas0.png", "common_atlas0"},
        {"Templates/Coin.template", "coin"},
        {"Atlas/Common", "common"},
        {"a.b/C", "c"},
        {"Data/x.tar.GZ", "x.tar"},
        {"Hero.PNG", "hero"},
        {"dir/.hidden", ""},
        {"dir/", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(ResMgr::pathToAbName(path), name) << path;
}

TEST(ResMgrStoreNaming, TransBundleNameDigestsTheLowerCaseText) {
    // The literal pins the digest itself; comparing the two spellings with each other would not
    // notice a change in the hash.
    EXPECT_EQ(ResMgr::transBundleName("LDt/Net"), "4bd9f39d47a0b223fbb08ecc69efdf6f");
    EXPECT_EQ(ResMgr::transBundleName("ldt/net"), "4bd9f39d47a0b223fbb08ecc69efdf6f");
}

// ---- bundle offsets -----------------------------------------------------------------

// Shipped bundle files are cut at these values: the runtime and kelm-pack must never drift.
TEST(ResMgrStoreOffset, ComputeHashIsPinned) {
    // Empty input has a hash of its own, not zero. The row of 0xFF bytes pins how byte values
    // above 127 enter the hash.
    const std::pair<std::string, int32_t> cases[] = {
        {"", -1494218850},
        {"a", 649470159},
        {"ui/common_res", 1149020983},
        {std::string(7, '\xff'), 2125318470},
    };
    for (const auto& [text, hash] : cases) EXPECT_EQ(Util::ComputeHash(B(text)), hash) << text;
}

// INT32_MIN has no positive counterpart in 32 bits and is defined to give 0; a wider absolute
// value would give 2147483648 % 7 = 2 in the second row. A length of 0 also gives 0 instead of
// dividing by zero. An ordinary negative hash uses its magnitude, so -7 with length 5 gives 2.
TEST(ResMgrStoreOffset, HashOffsetIsTheAbsoluteValueModuloTheLength) {
    struct Case {
        int32_t hash;
        size_t length;
        size_t offset;
    };
    const Case cases[] = {
        {INT32_MIN, 10, 0},  {INT32_MIN, 7, 0}, {123, 0, 0},           {-7, 5, 2}, {13, 5, 3}, {INT32_MAX, 10, 7},
        {-INT32_MAX, 10, 7}, {-1, 1, 0},        {INT32_MIN + 1, 3, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Util::HashOffset(c.hash, c.length), c.offset) << c.hash << " " << c.length;
}

TEST(ResMgrStoreOffset, AnEmptyEscapeGivesOffsetZero) {
    EXPECT_TRUE(Util::Escape({}).empty());
    EXPECT_TRUE(Util::NameBytes("").empty());
    EXPECT_EQ(ResMgr::BundleOffset(""), 0);
}

// Recomputes the offset step by step from Escape, ComputeHash and HashOffset, then checks that
// NameBytes and BundleOffset agree with it. The three hundred names have the shape of dynamic
// bundle names.
TEST(ResMgrStoreOffset, NameBytesArePrefixOfTheEscapedNameCutAtTheOffset) {
    int negative = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "dynamicres/" + Util::md5str(std::to_string(i));
        const Bytes e = Util::Escape(B(name));
        const int32_t h = Util::ComputeHash(e);
        negative += h < 0;
        const Bytes n = Util::NameBytes(name);
        // Both size checks are ASSERTs because the comparison below walks n.size() bytes of e and
        // would read past its end if n were longer.
        ASSERT_EQ(n.size(), Util::HashOffset(h, e.size())) << name;
        ASSERT_LT(n.size(), e.size());
        EXPECT_TRUE(std::equal(n.begin(), n.end(), e.begin())) << name;
        EXPECT_EQ(ResMgr::BundleOffset(name), static_cast<int>(n.size()));
    }
    EXPECT_GT(negative, 0);  // the negative branch was exercised
}

// Escape must change the name, give the same result on each call and be undone by Strip. Names and
// shipped files depend on that repeatability, as the offset is computed from the escaped bytes.
TEST(ResMgrStoreOffset, NativeTransformWrappers) {
    EXPECT_TRUE(Util::Strip({}).empty());

    const Bytes name = B("ui/common_res");
    const Bytes escaped = Util::Escape(name);
    EXPECT_NE(escaped, name);
    EXPECT_EQ(Util::Escape(name), escaped);
    EXPECT_EQ(Util::Strip(escaped), name);

    // A plain zip was never escaped: "strip" reports no transform, the input comes back.
    const Bytes zip = {'P', 'K', 3, 4, 20, 0, 0, 0};
    EXPECT_EQ(Util::Strip(zip), zip);
}

// ---- places -------------------------------------------------------------------------

class ResMgrStoreTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so oldPlatform_ has already stored the
    // previous platform when it is replaced here.
    ResMgrStoreTest() { Application::SetPlatform(RuntimePlatform::LinuxPlayer); }
    // Undoes the static settings that tests of this fixture change, so that no test depends on
    // which one ran before it. The body runs before the members are destroyed, so the temporary
    // folders still exist at this point.
    ~ResMgrStoreTest() override {
        EntranceDefine::ReadInnerOnly = false;
        Application::SetPlatform(oldPlatform_);
        kelm::engine::JavaBridge::SetCurrent(std::make_shared<kelm::engine::FolderAssetHelper>());
    }

    RuntimePlatform oldPlatform_ = Application::platform();
    // The doc folder is the persistent root, as GetDocPath confirms, and the app folder holds the
    // files shipped with the application.
    StoreFolders folders;
    LogCapture cap;
};

// The first three flags say in which places a copy of the bundle is written, and innerOnly sets
// ReadInnerOnly for the lookup.
struct LookupCase {
    const char* name;
    bool cur, dynamic, app, innerOnly;
    const char* from;  // "cur", "dynamic", "app" or "" for none
};
// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class ResMgrStoreLookupTest : public ResMgrStoreTest, public ::testing::WithParamInterface<LookupCase> {};

// Each copy contains the name of its own place, so the bytes that come back tell which copy was
// read. The order is cur, then dynamic, then app; with ReadInnerOnly set, only app is considered.
TEST_P(ResMgrStoreLookupTest, BundleFilesAreFoundInOrder) {
    const LookupCase& c = GetParam();
    const std::string bundle = "dynamicres/0123456789abcdef0123456789abcdef";
    if (c.cur) folders.doc.Write("cur/bundle/" + bundle, "cur");
    if (c.dynamic) folders.doc.Write("dynamic/" + bundle, "dynamic");
    if (c.app) folders.app.Write("Bundles/" + bundle, "app");
    EntranceDefine::ReadInnerOnly = c.innerOnly;

    const std::string from = c.from;
    // Stays empty when no place should match, which is also what GetResPath must return then.
    std::string expectedPath;
    if (from == "cur") expectedPath = folders.doc.path() + "/cur/bundle/" + bundle;
    if (from == "dynamic") expectedPath = folders.doc.path() + "/dynamic/" + bundle;
    if (from == "app") expectedPath = folders.app.path() + "/Bundles/" + bundle;
    EXPECT_EQ(ResMgr::GetResPath(bundle), expectedPath);

    for (auto read : {&ResMgr::LoadBundleBytes, &ResMgr::ReadFile}) {
        // Without this the second reader would also see the first reader's warning, and the count
        // of exactly one would fail.
        cap.Clear();
        const auto bytes = read(bundle);
        if (from.empty()) {
            EXPECT_FALSE(bytes);
            EXPECT_EQ(cap.Count(LogLevel::Warning, "LoadInAppFileBytes not exists: Bundles/" + bundle), 1u);
        } else {
            ASSERT_TRUE(bytes);
            EXPECT_EQ(S(*bytes), from);
        }
    }
}

// The last argument turns each case name into part of the test name, so the names must be unique
// and hold only characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Places, ResMgrStoreLookupTest,
                         ::testing::Values(LookupCase{"CurFirst", true, true, true, false, "cur"},
                                           LookupCase{"DynamicBeforeApp", false, true, true, false, "dynamic"},
                                           LookupCase{"AppLast", false, false, true, false, "app"},
                                           LookupCase{"Nowhere", false, false, false, false, ""},
                                           LookupCase{"InnerOnlyIgnoresCur", true, false, true, true, "app"},
                                           LookupCase{"InnerOnlyIgnoresDynamic", false, true, true, true, "app"},
                                           LookupCase{"InnerOnlyWithoutApp", true, true, false, true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// No file is written, so the path can only result from the bridge's prepared answer. Exactly one
// call may be made, and its argument is relative to the assets folder: "Bundles/abc", not the full
// path.
TEST_F(ResMgrStoreTest, OnAndroidTheInAppBundleIsAskedOfTheJavaHelper) {
    Application::SetPlatform(RuntimePlatform::Android);
    auto bridge = std::make_shared<kelm::engine::RecordingJavaBridge>();
    bridge->SetResult(kAndroidHelperClass, "isAssetExists", JavaValue{true});
    kelm::engine::JavaBridge::SetCurrent(bridge);

    EXPECT_EQ(ResMgr::GetResPath("abc"), Application::streamingAssetsPath() + "/Bundles/abc");
    ASSERT_EQ(bridge->calls().size(), 1u);
    EXPECT_EQ(std::get<std::string>(bridge->calls()[0].args.at(0)), "Bundles/abc");
}

// Bundle "a" exists in both other places and still does not count, although GetResPath would find
// it there.
TEST_F(ResMgrStoreTest, OnlyTheDynamicFolderCountsForExistsBundle) {
    folders.doc.Write("cur/bundle/a", "x");
    folders.app.Write("Bundles/a", "x");
    folders.doc.Write("dynamic/b", "x");
    EXPECT_FALSE(ResMgr::ExistsBundle("a"));
    EXPECT_FALSE(ResMgr::ExistDynaBundle("a"));
    EXPECT_TRUE(ResMgr::ExistsBundle("b"));
    EXPECT_TRUE(ResMgr::ExistDynaBundle("b"));
}

TEST_F(ResMgrStoreTest, BuildFacts) {
    EXPECT_EQ(ResMgr::GetDocPath(), folders.doc.path() + "/");
    EXPECT_EQ(ResMgr::GetBuildPlatformName(), "Android");
    ResMgr::SetBuildPlatformName("Windows");
    EXPECT_EQ(ResMgr::GetBuildPlatformName(), "Windows");
    // The platform name is static and the fixture does not restore it, so the test sets it back
    // itself.
    ResMgr::SetBuildPlatformName("Android");
    EXPECT_FALSE(ResMgr::IsReadDirect());
}

// ---- file helpers -------------------------------------------------------------------

// The persistent root sits one level down, so a path that climbs out lands on files
// the test can watch.
class ResMgrStoreFilesTest : public ResMgrStoreTest {
protected:
    // Runs after the base constructor and moves the persistent root from doc to doc/root, which
    // makes victim a sibling just outside it. The .keep file creates the root folder and later
    // shows that it was not deleted.
    ResMgrStoreFilesTest() {
        folders.doc.Write("root/.keep", "");
        folders.doc.Write("victim/file.bin", "keep");
        Application::SetPersistentDataPath(folders.doc / "root");
    }
    // These accessors go through the temporary folder directly, so the checks do not rely on the
    // ResMgr helpers they are judging.
    std::string Root(const std::string& rel) const { return folders.doc.Read("root/" + rel); }
    bool RootHas(const std::string& rel) const { return folders.doc.Exists("root/" + rel); }
    void Put(const std::string& rel, const std::string& content) const { folders.doc.Write("root/" + rel, content); }
};

// Helpers with two paths appear once for each side, with a valid path on the other, so a refusal
// can only come from the path being tested.
TEST_F(ResMgrStoreFilesTest, HelpersRefusePathsLeavingTheRoot) {
    // The sources really exist; otherwise a refusal to copy or move could be confused with the
    // missing-file case.
    Put("src.bin", "src");
    folders.app.Write("Bundles/app.bin", "app");
    const Bytes content = B("new");
    const std::pair<const char*, std::function<void(const std::string&)>> helpers[] = {
        {"WriteDocFile", [&](const std::string& p) { ResMgr::WriteDocFile(p, &content); }},
        {"DeleteDocDir", [](const std::string& p) { ResMgr::DeleteDocDir(p); }},
        {"MoveDocFile from", [](const std::string& p) { ResMgr::MoveDocFile(p, "moved.bin"); }},
        {"MoveDocFile to", [](const std::string& p) { ResMgr::MoveDocFile("src.bin", p); }},
        {"CopyDocFile from", [](const std::string& p) { ResMgr::CopyDocFile(p, "copied.bin"); }},
        {"CopyDocFile to", [](const std::string& p) { ResMgr::CopyDocFile("src.bin", p); }},
        {"CopyFileToDoc to", [](const std::string& p) { ResMgr::CopyFileToDoc("Bundles/app.bin", p); }},
        {"CopyFile", [](const std::string& p) { ResMgr::CopyFile(p); }},
        {"ReadDocFile", [](const std::string& p) { (void)ResMgr::ReadDocFile(p); }},
        {"LoadBundleBytes", [](const std::string& p) { (void)ResMgr::LoadBundleBytes(p); }},
        {"GetResPath", [](const std::string& p) { (void)ResMgr::GetResPath(p); }},
        {"ExistsBundle", [](const std::string& p) { (void)ResMgr::ExistsBundle(p); }},
    };
    // Some paths climb out only after going down: "cur/bundle/../../../victim" enters two folders
    // and leaves three. An absolute path must be refused as well.
    const char* bad[] = {"../victim", "../victim/file.bin", "a/../../victim/file.bin", "cur/bundle/../../../victim",
                         "/abs/file.bin"};
    for (const auto& [name, call] : helpers) {
        for (const char* path : bad) {
            cap.Clear();
            EXPECT_THROW(call(path), PathError) << name << " " << path;
            EXPECT_EQ(cap.Count(LogLevel::Warning), 1u) << name << " " << path;
            // An ASSERT, because once the outside file has changed, the results for the remaining
            // helpers would mean nothing.
            ASSERT_EQ(folders.doc.Read("victim/file.bin"), "keep") << name << " " << path;
        }
    }
    EXPECT_EQ(Root("src.bin"), "src");
    EXPECT_FALSE(RootHas("moved.bin"));
    EXPECT_FALSE(RootHas("copied.bin"));
}

TEST_F(ResMgrStoreFilesTest, TheRootItselfIsNeitherDeletedNorWritten) {
    const Bytes content = B("x");
    // All four spellings resolve to the root itself: "cur/.." goes down one folder and back up.
    for (const char* path : {"", ".", "cur/..", "./"}) {
        cap.Clear();
        EXPECT_THROW(ResMgr::DeleteDocDir(path), PathError) << path;
        EXPECT_THROW(ResMgr::WriteDocFile(path, &content), PathError) << path;
        // One warning for each of the two refused calls.
        EXPECT_EQ(cap.Count(LogLevel::Warning), 2u) << path;
        EXPECT_TRUE(RootHas(".keep"));
    }
}

TEST_F(ResMgrStoreFilesTest, WriteDocFileReplacesAtomicallyAndNeedsContent) {
    const Bytes first = B("first"), second = B("second");
    ResMgr::WriteDocFile("cur/deep/v.txt", &first);
    ResMgr::WriteDocFile("cur/deep/v.txt", &second);
    EXPECT_EQ(Root("cur/deep/v.txt"), "second");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folders.doc / "root/cur/deep")) ++entries;
    EXPECT_EQ(entries, 1u);  // no temp file left behind

    cap.Clear();
    // Null content is an error, not a request for an empty file, and the previous content must
    // survive the refusal.
    EXPECT_THROW(ResMgr::WriteDocFile("cur/deep/v.txt", nullptr), std::invalid_argument);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(Root("cur/deep/v.txt"), "second");
}

TEST_F(ResMgrStoreFilesTest, DeleteDocDirRemovesTheFolderWhenItExists) {
    Put("down_res/a/b.bin", "x");
    ResMgr::DeleteDocDir("down_res");
    EXPECT_FALSE(RootHas("down_res"));
    // Deleting a folder that is already gone is not an error, so callers need not check first.
    EXPECT_NO_THROW(ResMgr::DeleteDocDir("down_res"));
    EXPECT_TRUE(RootHas(".keep"));
}

TEST_F(ResMgrStoreFilesTest, MoveDocFileReplacesTheTarget) {
    Put("tmp/new.bin", "new");
    Put("cur/bundle/old.bin", "old");
    ResMgr::MoveDocFile("tmp/new.bin", "cur/bundle/old.bin");
    EXPECT_EQ(Root("cur/bundle/old.bin"), "new");
    EXPECT_FALSE(RootHas("tmp/new.bin"));

    Put("tmp/other.bin", "other");
    ResMgr::MoveDocFile("tmp/other.bin", "fresh/folder/other.bin");  // creates the folder
    EXPECT_EQ(Root("fresh/folder/other.bin"), "other");
}

// A reader never finds the target missing while it is replaced: one rename, no
// delete before the move.
TEST_F(ResMgrStoreFilesTest, MoveDocFileNeverLeavesTheTargetMissing) {
    Put("t/target.bin", "0");
    const std::string target = folders.doc / "root/t/target.bin";
    std::atomic<bool> stop{false};
    std::atomic<long> misses{0}, looks{0};
    std::thread reader([&] {
        while (!stop.load()) {
            if (::access(target.c_str(), F_OK) != 0) ++misses;
            ++looks;
        }
    });
    for (int i = 0; i < 300; ++i) {
        {
            std::ofstream out(folders.doc / "root/src.bin", std::ios::binary | std::ios::trunc);
            out << i;
        }
        ResMgr::MoveDocFile("src.bin", "t/target.bin");
    }
    stop = true;
    // The reader uses the local atomics and the target string, so it must finish before they go
    // out of scope; joining also makes both counters final before they are compared.
    reader.join();
    EXPECT_EQ(misses.load(), 0) << "of " << looks.load() << " looks";
    EXPECT_EQ(Root("t/target.bin"), "299");
}

// Move and copy within the root only warn when the source is missing, and so does CopyFileToDoc.
// CopyFile throws an IOException instead, so its callers have to handle failure differently.
TEST_F(ResMgrStoreFilesTest, MissingSourcesWarnAndChangeNothing) {
    Put("target.bin", "old");
    ResMgr::MoveDocFile("none.bin", "target.bin");
    ResMgr::CopyDocFile("none.bin", "target.bin");
    EXPECT_EQ(cap.Count(LogLevel::Warning, "MoveDocFile: file_not_exist"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "CopyDocFile: file_not_exist"), 1u);
    EXPECT_EQ(Root("target.bin"), "old");

    cap.Clear();
    ResMgr::CopyFileToDoc("Bundles/none", "target.bin");
    const auto lines = cap.Lines();
    // Stops here on a wrong count, because the next lines index the list. The order matters too:
    // the asset lookup warns first, then the copy helper.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "LoadInAppFileBytes not exists: Bundles/none");
    EXPECT_EQ(lines[1].text, "CopyFileToDoc: file_not_exist");
    EXPECT_EQ(Root("target.bin"), "old");

    cap.Clear();
    EXPECT_THROW(ResMgr::CopyFile("Lua/none.zip"), kelm::engine::IOException);
    EXPECT_GE(cap.Count(LogLevel::Warning, "Lua/none.zip"), 1u);
    // A failed copy must not even leave the empty target folder behind.
    EXPECT_FALSE(RootHas("Lua"));
}

TEST_F(ResMgrStoreFilesTest, CopiesOverwriteTheirTargets) {
    Put("a.bin", "a");
    Put("dst/b.bin", "old");
    ResMgr::CopyDocFile("a.bin", "dst/b.bin");
    EXPECT_EQ(Root("dst/b.bin"), "a");
    EXPECT_EQ(Root("a.bin"), "a");

    folders.app.Write("Lua/clientNet.zip", "zip");
    folders.app.Write("version.txt", "1.2.3");
    Put("Lua/clientNet.zip", "stale");
    // CopyFile uses one relative path for both source and target, while CopyFileToDoc below takes
    // them separately and can change the folder.
    ResMgr::CopyFile("Lua/clientNet.zip");
    EXPECT_EQ(Root("Lua/clientNet.zip"), "zip");
    ResMgr::CopyFileToDoc("version.txt", "cur/version.txt");
    EXPECT_EQ(Root("cur/version.txt"), "1.2.3");
}

}  // namespace
