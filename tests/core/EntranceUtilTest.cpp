#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "boot/ProcessState.h"
#include "core/AndroidPlugin.h"
#include "core/EntranceUtil.h"
#include "core/PathGuard.h"
#include "core/Util.h"
#include "engine/device/Application.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/folder/FolderAssetHelper.h"
#include "kelm-pack/SigningKey.h"
#include "support/LogCapture.h"
#include "support/RecordingJavaBridge.h"
#include "support/TempDir.h"

using kelm::core::AndroidPlugin;
using kelm::core::EntranceUtil;
using kelm::core::PathError;
using kelm::engine::Application;
using kelm::engine::Bytes;
using kelm::engine::FolderAssetHelper;
using kelm::engine::JavaBridge;
using kelm::engine::JavaValue;
using kelm::engine::kAndroidHelperClass;
using kelm::engine::LogLevel;
using kelm::engine::RecordingJavaBridge;
using kelm::engine::RuntimePlatform;
using kelm::test::LogCapture;
using kelm::test::StoreFolders;
using kelm::tools::SigningKey;

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Signing keys made once for the test program: the app's and someone else's.
struct Keys {
    kelm::test::TempDir dir;
    std::optional<SigningKey> app, other;
    Keys() {
        std::string error;
        for (const char* name : {"app", "other"}) {
            if (!SigningKey::Generate(dir / name, &error)) throw std::runtime_error(error);
            (std::string(name) == "app" ? app : other) = SigningKey::Load(dir / name, &error);
        }
    }
};
const Keys& TestKeys() {
    static const Keys keys;
    return keys;
}

// A downloaded version list (gzip, "path|md5|size|dyna" lines) in the persistent folder,
// with its signature beside it; the app folder carries the public key.
void WriteVersionList(const StoreFolders& folders, const std::string& lines, const SigningKey* key = nullptr) {
    const SigningKey& signer = key ? *key : *TestKeys().app;
    folders.doc.Write("cur/version_list", kelm::core::Util::Zip(lines));
    std::string error;
    ASSERT_TRUE(signer.SignFile(folders.doc / "cur/version_list", &error)) << error;
    folders.app.Write("update_key.pub", TestKeys().app->publicKeyPem());
}
std::string ListLine(const std::string& path, const std::string& content) {
    return path + "|" + kelm::core::Util::md5str(content) + "|" + std::to_string(content.size()) + "|0\n";
}

// Fresh store folders, a chosen platform, and the default bridge back afterwards.
class EntranceUtilTest : public ::testing::Test {
protected:
    // The start-up installs the check of downloaded units; these tests read them directly.
    EntranceUtilTest() { kelm::boot::ProcessState::Install(); }
    ~EntranceUtilTest() override {
        Application::SetPlatform(oldPlatform_);
        JavaBridge::SetCurrent(std::make_shared<FolderAssetHelper>());
    }
    void UsePlatform(RuntimePlatform p) { Application::SetPlatform(p); }
    std::shared_ptr<RecordingJavaBridge> UseRecordingBridge() {
        auto bridge = std::make_shared<RecordingJavaBridge>();
        JavaBridge::SetCurrent(bridge);
        return bridge;
    }

    StoreFolders folders;
    LogCapture cap;

private:
    RuntimePlatform oldPlatform_ = Application::platform();
};

TEST_F(EntranceUtilTest, DocumentPathIsThePersistentFolderWithASlash) {
    EXPECT_EQ(EntranceUtil::DocumentPath(), folders.doc.path() + "/");
}

TEST_F(EntranceUtilTest, ReadDocFileReadsTheExactBytes) {
    const std::string content("a\0b\xff\n", 5);
    folders.doc.Write("cur/x.bin", content);
    const auto bytes = EntranceUtil::ReadDocFile("cur/x.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, B(content));
    EXPECT_EQ(cap.Count(LogLevel::Warning), 0u);
}

TEST_F(EntranceUtilTest, ReadDocFileOfAMissingFileLogsTheRelativePath) {
    folders.doc.Write("cur/folder/inner.txt", "x");
    for (const std::string rel : {"cur/none.bin", "cur/folder"}) {  // a folder is no file
        cap.Clear();
        EXPECT_FALSE(EntranceUtil::ReadDocFile(rel)) << rel;
        const auto lines = cap.Lines();
        ASSERT_EQ(lines.size(), 1u) << rel;
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_EQ(lines[0].text, "ReadDocFile not exists: " + rel);
    }
}

TEST_F(EntranceUtilTest, ReadDocFileRefusesAPathLeavingThePersistentFolder) {
    for (const std::string rel : {"../secret", "cur/../../secret", "/etc/hostname"}) {
        cap.Clear();
        EXPECT_THROW(EntranceUtil::ReadDocFile(rel), PathError) << rel;
        EXPECT_EQ(cap.Count(LogLevel::Warning), 1u) << rel;
    }
}

TEST_F(EntranceUtilTest, ReadAllBytesPropagatesErrors) {
    EXPECT_THROW(EntranceUtil::ReadAllBytes(folders.doc / "missing"), kelm::engine::IOException);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "ReadAllBytes: "), 1u);
    folders.doc.Write("empty", "");
    EXPECT_TRUE(EntranceUtil::ReadAllBytes(folders.doc / "empty").empty());
}

// Off Android the in-app folder is a plain folder, and '\' is read as '/'.
TEST_F(EntranceUtilTest, InAppReaderOffAndroidJoinsTheFolderAndTurnsBackslashes) {
    UsePlatform(RuntimePlatform::LinuxPlayer);
    auto bridge = UseRecordingBridge();  // must not be asked
    folders.app.Write("Bundles/sub/a.bin", "payload");

    for (const std::string rel : {"Bundles/sub/a.bin", "Bundles\\sub\\a.bin", "Bundles\\sub/a.bin"}) {
        EXPECT_TRUE(EntranceUtil::IsInAppFileExists(rel)) << rel;
        const auto bytes = EntranceUtil::LoadInAppFileBytes(rel);
        ASSERT_TRUE(bytes) << rel;
        EXPECT_EQ(*bytes, B("payload"));
    }
    EXPECT_TRUE(bridge->calls().empty());
    EXPECT_EQ(cap.Count(LogLevel::Warning), 0u);
}

TEST_F(EntranceUtilTest, InAppReaderOnAndroidAsksTheJavaHelperWithThePathAsGiven) {
    UsePlatform(RuntimePlatform::Android);
    auto bridge = UseRecordingBridge();
    bridge->SetResult(kAndroidHelperClass, "isAssetExists", JavaValue{true});
    bridge->SetResult(kAndroidHelperClass, "getAssetBytes", JavaValue{B("from java")});

    const auto bytes = EntranceUtil::LoadInAppFileBytes("Bundles\\a.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, B("from java"));

    const auto& calls = bridge->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, kAndroidHelperClass);
    EXPECT_EQ(calls[0].method, "isAssetExists");
    EXPECT_EQ(calls[1].method, "getAssetBytes");
    for (const auto& c : calls) {
        ASSERT_EQ(c.args.size(), 1u);
        EXPECT_EQ(std::get<std::string>(c.args[0]), "Bundles\\a.bin");
    }
}

TEST_F(EntranceUtilTest, InAppReaderOnAndroidReadsThePackageThroughTheDefaultHelper) {
    UsePlatform(RuntimePlatform::Android);
    folders.app.Write("Bundles/a.bin", "packaged");
    ASSERT_TRUE(EntranceUtil::IsInAppFileExists("Bundles/a.bin"));
    const auto bytes = EntranceUtil::LoadInAppFileBytes("Bundles/a.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, B("packaged"));
}

TEST_F(EntranceUtilTest, MissingInAppFileWarnsOnEveryPlatform) {
    for (const RuntimePlatform p : {RuntimePlatform::Android, RuntimePlatform::LinuxPlayer}) {
        UsePlatform(p);
        auto bridge = UseRecordingBridge();
        bridge->SetResult(kAndroidHelperClass, "isAssetExists", JavaValue{false});
        cap.Clear();
        EXPECT_FALSE(EntranceUtil::IsInAppFileExists("Bundles/none"));
        EXPECT_FALSE(EntranceUtil::LoadInAppFileBytes("Bundles/none"));
        EXPECT_EQ(cap.Count(LogLevel::Warning, "LoadInAppFileBytes not exists: Bundles/none"), 1u);
        for (const auto& c : bridge->calls()) EXPECT_NE(c.method, "getAssetBytes");
    }
}

TEST_F(EntranceUtilTest, InAppReaderOffAndroidRefusesAPathLeavingThePackage) {
    UsePlatform(RuntimePlatform::LinuxPlayer);
    EXPECT_THROW(EntranceUtil::LoadInAppFileBytes("..\\..\\etc\\hostname"), PathError);
    EXPECT_THROW(EntranceUtil::IsInAppFileExists("../outside"), PathError);
}

// Persistent copy first; each miss logs its own warning.
struct SearchCase {
    const char* name;
    bool inDoc;
    bool inApp;
    const char* expected;  // nullptr: no bytes
    size_t warnings;
};
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class EntranceSearchTest : public EntranceUtilTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(EntranceSearchTest, MetadataAndAssembliesTryThePersistentCopyFirst) {
    UsePlatform(RuntimePlatform::LinuxPlayer);
    const SearchCase& c = GetParam();
    struct Kind {
        const char* docFolder;
        const char* appFolder;
        std::optional<Bytes> (*load)(const std::string&);
    };
    const Kind kinds[] = {{"cur/bundle/metadata/", "Bundles/metadata/", &EntranceUtil::LoadAOTDLL},
                          {"cur/bundle/assembly/", "Bundles/assembly/", &EntranceUtil::LoadAssemblyData}};
    for (const Kind& k : kinds) {
        const std::string docRel = std::string(k.docFolder) + "ScriptsHot";
        if (c.inDoc) folders.doc.Write(docRel, "doc");
        if (c.inDoc)
            WriteVersionList(
                folders, ListLine("bundle/metadata/ScriptsHot", "doc") + ListLine("bundle/assembly/ScriptsHot", "doc"));
        if (c.inApp) folders.app.Write(std::string(k.appFolder) + "ScriptsHot", "app");
        cap.Clear();
        const auto bytes = k.load("ScriptsHot");
        if (c.expected) {
            ASSERT_TRUE(bytes) << k.docFolder;
            EXPECT_EQ(*bytes, B(c.expected));
        } else {
            EXPECT_FALSE(bytes) << k.docFolder;
        }
        EXPECT_EQ(cap.Count(LogLevel::Warning), c.warnings) << k.docFolder;
        if (!c.inDoc) {
            EXPECT_EQ(cap.Count(LogLevel::Warning, "ReadDocFile not exists: " + docRel), 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, EntranceSearchTest,
                         ::testing::Values(SearchCase{"Both", true, true, "doc", 0},
                                           SearchCase{"DocOnly", true, false, "doc", 0},
                                           SearchCase{"AppOnly", false, true, "app", 1},
                                           SearchCase{"Neither", false, false, nullptr, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A downloaded hot unit or metadata file is used only under a list signed by the app's
// key whose line for it matches; anything less gives the in-app copy with a warning
// naming the file, and deletes nothing.
TEST_F(EntranceUtilTest, DownloadedUnitsNeedASignedMatchingList) {
    UsePlatform(RuntimePlatform::LinuxPlayer);
    struct Kind {
        const char* listPath;
        std::optional<Bytes> (*load)(const std::string&);
        const char* caller;
    };
    const Kind kinds[] = {{"bundle/assembly/ScriptsHot", &EntranceUtil::LoadAssemblyData, "LoadAssemblyData"},
                          {"bundle/metadata/ScriptsHot", &EntranceUtil::LoadAOTDLL, "LoadAOTDLL"}};
    for (const Kind& k : kinds) {
        const std::string line = ListLine(k.listPath, "doc");
        struct Case {
            const char* name;
            std::function<void()> place;  // the list, its signature and the app's key
            const char* reason;           // nullptr: the downloaded copy is used
        };
        const Case cases[] = {
            {"signed matching line", [&] { WriteVersionList(folders, line); }, nullptr},
            {"no list", [] {}, "no cur/version_list"},
            {"no signature",
             [&] {
                 WriteVersionList(folders, line);
                 std::filesystem::remove(folders.doc / "cur/version_list.sig");
             },
             "no cur/version_list.sig"},
            {"signed by another key", [&] { WriteVersionList(folders, line, &*TestKeys().other); },
             "the signature does not match"},
            {"changed after signing",
             [&] {
                 WriteVersionList(folders, ListLine(k.listPath, "old"));
                 folders.doc.Write("cur/version_list", kelm::core::Util::Zip(line));
             },
             "the signature does not match"},
            {"signature cut short",
             [&] {
                 WriteVersionList(folders, line);
                 folders.doc.Write("cur/version_list.sig", folders.doc.Read("cur/version_list.sig").substr(0, 63));
             },
             "63 bytes"},
            {"no key in the app",
             [&] {
                 WriteVersionList(folders, line);
                 std::filesystem::remove(folders.app / "update_key.pub");
             },
             "no update_key.pub"},
            {"key that is no key",
             [&] {
                 WriteVersionList(folders, line);
                 folders.app.Write("update_key.pub", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n");
             },
             "not an Ed25519 key"},
            {"signed list that is no gzip",
             [&] {
                 folders.doc.Write("cur/version_list", std::string("plain text"));
                 std::string error;
                 ASSERT_TRUE(TestKeys().app->SignFile(folders.doc / "cur/version_list", &error)) << error;
                 folders.app.Write("update_key.pub", TestKeys().app->publicKeyPem());
             },
             "cur/version_list unreadable"},
            {"no line for the file", [&] { WriteVersionList(folders, ListLine("bundle/assembly/Other", "doc")); },
             "no line for it"},
            {"other digest",
             [&] {
                 WriteVersionList(folders, std::string(k.listPath) + "|" + kelm::core::Util::md5str("DOC") + "|3|0\n");
             },
             "its MD5 differs"},
            {"other size",
             [&] {
                 WriteVersionList(folders, std::string(k.listPath) + "|" + kelm::core::Util::md5str("doc") + "|4|0\n");
             },
             "its size differs"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.caller) + ": " + c.name);
            for (const char* f : {"cur/version_list", "cur/version_list.sig"}) std::filesystem::remove(folders.doc / f);
            std::filesystem::remove(folders.app / "update_key.pub");
            folders.doc.Write(std::string("cur/") + k.listPath, "doc");
            folders.app.Write(std::string("Bundles/") + (k.listPath + 7), "app");
            c.place();
            cap.Clear();
            const auto bytes = k.load("ScriptsHot");
            ASSERT_TRUE(bytes);
            EXPECT_EQ(*bytes, B(c.reason ? "app" : "doc"));
            if (c.reason) {
                EXPECT_EQ(cap.Count(LogLevel::Warning, c.reason), 1u);
                EXPECT_EQ(cap.Count(LogLevel::Warning, std::string(k.caller) + ": cur/" + k.listPath +
                                                           " is not vouched for by a signed cur/version_list"),
                          1u);
            } else {
                EXPECT_EQ(cap.Count(LogLevel::Warning), 0u);
            }
            EXPECT_TRUE(folders.doc.Exists(std::string("cur/") + k.listPath));  // nothing deleted
        }
    }
}

// Reads may come back short; a stream that ends before the count is an error.
class TrickleStream : public kelm::engine::MemoryStream {
public:
    TrickleStream(Bytes b, size_t step) : MemoryStream(std::move(b)), step_(step) {}
    size_t Read(uint8_t* buffer, size_t count) override { return MemoryStream::Read(buffer, std::min(count, step_)); }

private:
    size_t step_;
};

TEST(EntranceUtilRead, ReadFullyLoopsOverShortReadsAndRaisesAtAnEarlyEnd) {
    TrickleStream in(B("abcdefghij"), 3);
    Bytes out(10);
    EntranceUtil::ReadFully(in, out.data(), out.size());
    EXPECT_EQ(out, B("abcdefghij"));

    TrickleStream shortIn(B("abcd"), 3);
    Bytes more(10);
    EXPECT_THROW(EntranceUtil::ReadFully(shortIn, more.data(), more.size()), kelm::engine::IOException);
}

// The native transforms come from the process's own copy of the library.
TEST(EntranceUtilNative, EscapeAndStripAreBoundAndRoundTrip) {
    const Bytes input = B("bundle name");
    int32_t escapedLength = -1;
    uint8_t* escaped = EntranceUtil::escape(input.data(), static_cast<int32_t>(input.size()), escapedLength);
    ASSERT_NE(escaped, nullptr);
    ASSERT_GT(escapedLength, 0);

    int32_t strippedLength = -1;
    uint8_t* stripped = EntranceUtil::strip(escaped, escapedLength, strippedLength);
    ASSERT_NE(stripped, nullptr);
    EXPECT_EQ(Bytes(stripped, stripped + strippedLength), input);
    std::free(escaped);
    std::free(stripped);

    // Bytes that were never escaped: "no transform".
    int32_t plainLength = -1;
    uint8_t* plain = EntranceUtil::strip(input.data(), static_cast<int32_t>(input.size()), plainLength);
    EXPECT_EQ(plainLength, 0);
    std::free(plain);
}

TEST_F(EntranceUtilTest, AndroidPluginRoutesToTheHelperClass) {
    auto bridge = UseRecordingBridge();
    bridge->SetResult(kAndroidHelperClass, "getAssetString", JavaValue{std::string("text")});
    bridge->SetResult(kAndroidHelperClass, "isAssetExists", JavaValue{true});

    EXPECT_EQ(AndroidPlugin::AndroidHelper(), kAndroidHelperClass);
    EXPECT_EQ(AndroidPlugin::GetAssetString("a.txt"), std::optional<std::string>("text"));
    EXPECT_TRUE(AndroidPlugin::IsAssetExists("a.txt"));
    ASSERT_EQ(bridge->calls().size(), 2u);
    EXPECT_EQ(bridge->calls()[0].method, "getAssetString");
    EXPECT_EQ(std::get<std::string>(bridge->calls()[0].args.at(0)), "a.txt");
}

TEST_F(EntranceUtilTest, AndroidPluginTreatsNullAndWrongTypesAsNothing) {
    auto bridge = UseRecordingBridge();  // no canned results: every call answers null
    EXPECT_FALSE(AndroidPlugin::GetAssetBytes("a"));
    EXPECT_FALSE(AndroidPlugin::IsAssetExists("a"));
    EXPECT_FALSE(AndroidPlugin::GetAssetString("a"));

    bridge->SetResult(kAndroidHelperClass, "getAssetBytes", JavaValue{std::string("not bytes")});
    bridge->SetResult(kAndroidHelperClass, "isAssetExists", JavaValue{int32_t{1}});
    cap.Clear();
    EXPECT_FALSE(AndroidPlugin::GetAssetBytes("a"));
    EXPECT_FALSE(AndroidPlugin::IsAssetExists("a"));
    EXPECT_EQ(cap.Count(LogLevel::Warning, "unexpected answer type"), 2u);

    // A Java exception is an answer of null, named in the log.
    auto raise = [](const std::vector<JavaValue>&) -> JavaValue {
        throw kelm::engine::JavaException("java.io.IOException", "broken asset");
    };
    for (const char* m : {"getAssetBytes", "isAssetExists", "getAssetString"})
        bridge->SetHandler(kAndroidHelperClass, m, raise);
    cap.Clear();
    EXPECT_FALSE(AndroidPlugin::GetAssetBytes("a"));
    EXPECT_FALSE(AndroidPlugin::IsAssetExists("a"));
    EXPECT_FALSE(AndroidPlugin::GetAssetString("a"));
    EXPECT_EQ(cap.Count(LogLevel::Error, "java.io.IOException: broken asset"), 3u);
}

}  // namespace
