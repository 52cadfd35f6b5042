#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/EntranceDefine.h"
#include "core/PathGuard.h"
#include "core/Util.h"
#include "engine/io/ByteStream.h"
#include "hotupdate/HotUpdateMgr.h"
#include "hotupdate/SingleFileInfo.h"
#include "hotupdate/VersionCode.h"
#include "hotupdate/VersionFileInfo.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using kelm::core::EntranceDefine;
using kelm::core::PathError;
using kelm::core::Util;
using kelm::engine::Bytes;
using kelm::engine::LogLevel;
using kelm::hotupdate::HotUpdateMgr;
using kelm::hotupdate::SingleFileInfo;
using kelm::hotupdate::VersionCode;
using kelm::hotupdate::VersionFileInfo;
using kelm::hotupdate::VersionListError;
using kelm::test::LogCapture;
using kelm::test::StoreFolders;

// Digests for lines whose digest nothing compares: any 32 hex digits.
#define D "0123456789abcdef0123456789abcdef"
#define D1 "11111111111111111111111111111111"
#define D2 "22222222222222222222222222222222"
#define D3 "33333333333333333333333333333333"

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string S(const Bytes& b) { return std::string(b.begin(), b.end()); }

VersionCode V(const std::string& text) {
    const Bytes bytes = B(text);
    return VersionCode(&bytes);
}

// ---- VersionCode ---------------------------------------------------------------

struct ParseCase {
    std::string text;
    int32_t a, b, c;
    bool isNull;
};

TEST(HotUpdateVersionCode, ParsesTextTable) {
    const std::vector<ParseCase> cases = {
        {"1.2.3", 1, 2, 3, false},
        {"1.2", 1, 2, 0, false},
        {"x.y.z", 1, 0, 0, false},
        {"7.q.9", 7, 0, 9, false},
        {" 3 .+4\t.-5 ", 3, 4, -5, false},
        {"1.2.3\n", 1, 2, 3, false},
        {"1.2.3\r\n", 1, 2, 3, false},
        {"2147483647.-2147483648.0", 2147483647, INT32_MIN, 0, false},
        {"2147483648.1.99999999999999999999", 1, 1, 0, false},
        {"1..2", 1, 0, 2, false},
        {"4.5.6.7", 4, 5, 6, false},
        {"", 1, 0, 0, false},
        {"+.-.", 1, 0, 0, false},
        {"1.0.0", 1, 0, 0, true},
        {"1.0.0\n", 1, 0, 0, false},
        {"01.00.00", 1, 0, 0, false},
        {"1 2.3.4", 1, 3, 4, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE("text: '" + tc.text + "'");
        const VersionCode v = V(tc.text);
        EXPECT_EQ(v.Code, tc.text);
        EXPECT_EQ(v.ToString(), tc.text);
        EXPECT_EQ(v.a, tc.a);
        EXPECT_EQ(v.b, tc.b);
        EXPECT_EQ(v.SubCode(), tc.b);
        EXPECT_EQ(v.c, tc.c);
        EXPECT_EQ(v.IsNull(), tc.isNull);
    }
}

TEST(HotUpdateVersionCode, NullBytesAndDefaultGiveNoVersion) {
    const VersionCode fromNull(static_cast<const Bytes*>(nullptr));
    const VersionCode byDefault;
    for (const VersionCode* v : {&fromNull, &byDefault}) {
        EXPECT_EQ(v->Code, "1.0.0");
        EXPECT_EQ(v->a, 1);
        EXPECT_EQ(v->b, 0);
        EXPECT_EQ(v->c, 0);
        EXPECT_TRUE(v->IsNull());
    }
}

TEST(HotUpdateVersionCode, CopyTakesAllFields) {
    const VersionCode source = V("x.5.6");
    const VersionCode copy(source);
    EXPECT_EQ(copy.Code, "x.5.6");
    EXPECT_EQ(copy.a, 1);
    EXPECT_EQ(copy.b, 5);
    EXPECT_EQ(copy.c, 6);
}

TEST(HotUpdateVersionCode, InvalidUtf8BecomesReplacement) {
    const Bytes bytes = {'1', '.', 0xFF, '.', '3'};
    const VersionCode v(&bytes);
    EXPECT_EQ(v.Code, "1.\xEF\xBF\xBD.3");
    EXPECT_EQ(v.b, 0);
    EXPECT_EQ(v.c, 3);
}

TEST(HotUpdateVersionCode, TryParseTable) {
    const std::vector<std::string> parts = {"12", " -3 ", "a", "", "+0"};
    const struct {
        size_t index;
        int32_t expected;
    } cases[] = {{0, 12}, {1, -3}, {2, 77}, {3, 77}, {4, 0}, {5, 77}, {100, 77}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.index);
        EXPECT_EQ(VersionCode::TryParse(parts, tc.index, 77), tc.expected);
    }
}

TEST(HotUpdateVersionCode, ReachTable) {
    const struct {
        std::string self, other;
        bool reach;
    } cases[] = {
        {"1.2.3", "1.2.3", true},  {"1.2.7", "1.2.3", true},  {"2.2.0", "1.2.3", true},
        {"1.2.1", "1.2.3", false}, {"1.1.9", "1.2.0", false}, {"0.9.9", "1.0.0", false},
        {"2.0.0", "1.9.9", true},  {"1.3.0", "1.2.9", true},  {"1.2.3", "1.2.4", false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.self + " vs " + tc.other);
        EXPECT_EQ(V(tc.self).Reach(V(tc.other)), tc.reach);
    }
}

TEST(HotUpdateVersionCode, AsciiBytesReplacesEachOtherCharacter) {
    const struct {
        std::string text, ascii;
    } cases[] = {{"1.2.3", "1.2.3"}, {"1.2.3\n", "1.2.3\n"}, {"版本1.2", "??1.2"}, {"\xF0\x9F\x98\x80", "?"}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text);
        EXPECT_EQ(S(VersionCode::AsciiBytes(tc.text)), tc.ascii);
    }
}

// ---- SingleFileInfo / VersionFileInfo --------------------------------------------

TEST(HotUpdateVersionList, LineTable) {
    const struct {
        std::string line, path, md5;
        int32_t size;
        bool dyna;
    } cases[] = {
        {"a/b.bundle|" D "|42|1", "a/b.bundle", D, 42, true},
        {"a/b.bundle|" D "|42|0", "a/b.bundle", D, 42, false},
        {"a|" D "|42|1\r", "a", D, 42, false},
        {"a|" D "| 7 |true", "a", D, 7, false},
        {"a|" D "|-1| 1", "a", D, -1, false},
        {"a|" D "|0|1|extra|more", "a", D, 0, true},
        {"中文/路径.txt|" D "|2147483647|", "中文/路径.txt", D, 2147483647, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.line);
        const SingleFileInfo info(tc.line);
        EXPECT_EQ(info.path, tc.path);
        EXPECT_EQ(info.md5, tc.md5);
        EXPECT_EQ(info.size, tc.size);
        EXPECT_EQ(info.dyna, tc.dyna);
    }
}

TEST(HotUpdateVersionList, BadLineTable) {
    const std::string lines[] = {"a|" D "|42", "a", "\r", "a|" D "||1", "a|" D "|4x|1", "a|" D "|2147483648|1",
                                 "a|" D "|1.5|0",
                                 // An empty path would name the download folder itself; a digest must be one.
                                 "||1|", "|" D "|0|1", "a||1|0", "a|0123abcd|1|0", "a|" D "0|1|0",
                                 "a|0123456789abcdef0123456789abcdeg|1|0", "a| " D "|1|0"};
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        LogCapture log;
        EXPECT_THROW(SingleFileInfo{line}, VersionListError);
        EXPECT_EQ(log.Count(LogLevel::Warning, "SingleFileInfo"), 1u);
    }
}

TEST(HotUpdateVersionList, ParsesGzipInOrderSkippingEmptyLines) {
    const Bytes gz = Util::Zip("\na|" D1 "|1|0\n\nb|" D2 "|2|1\nc|" D3 "|3|0");
    const VersionFileInfo info(&gz);
    ASSERT_EQ(info.infoList.size(), 3u);
    EXPECT_EQ(info.infoList[0].path, "a");
    EXPECT_EQ(info.infoList[1].path, "b");
    EXPECT_TRUE(info.infoList[1].dyna);
    EXPECT_EQ(info.infoList[2].md5, D3);
    EXPECT_EQ(info.infoList[2].size, 3);

    const Bytes empty = Util::Zip("");
    EXPECT_TRUE(VersionFileInfo(&empty).infoList.empty());
    const Bytes blank = Util::Zip("\n\n\n");
    EXPECT_TRUE(VersionFileInfo(&blank).infoList.empty());
}

TEST(HotUpdateVersionList, UnreadableInputTable) {
    Bytes truncated = Util::Zip("a|" D "|1|0\nb|" D "|2|0\n");
    truncated.resize(truncated.size() - 3);
    Bytes badCrc = Util::Zip("a|" D "|1|0\n");
    badCrc[badCrc.size() - 6] ^= 0x55;
    const struct {
        std::string name;
        std::optional<Bytes> bytes;
    } cases[] = {
        {"no list", std::nullopt},
        {"plain text", B("a|" D "|1|0\n")},
        {"empty", Bytes{}},
        {"truncated", truncated},
        {"bad crc", badCrc},
        {"bad line inside", Util::Zip("a|" D "|1|0\nbroken\n")},
        {"crlf line short of fields", Util::Zip("a|" D "|1\r\n")},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        LogCapture log;
        EXPECT_THROW(VersionFileInfo(tc.bytes ? &*tc.bytes : nullptr), VersionListError);
        EXPECT_GE(log.Count(LogLevel::Warning), 1u);
    }
}

// A list of more lines than the cap is damaged, streamed or whole; the lines a hostile
// list is made of ("||1|") fail at the first one, without inflating the rest.
TEST(HotUpdateVersionList, LineCapAndHostileLists) {
    std::string three;
    for (int i = 0; i < 3; ++i) three += "p" + std::to_string(i) + "|" D "|1|0\n";
    EXPECT_EQ(VersionFileInfo::ParseText(three, 3).size(), 3u);
    {
        LogCapture log;
        EXPECT_THROW(VersionFileInfo::ParseText(three + "p3|" D "|1|0", 3), VersionListError);
        EXPECT_EQ(log.Count(LogLevel::Warning, "more than 3 lines"), 1u);
    }
    EXPECT_EQ(VersionFileInfo::kMaxLines, 1000000u);

    std::string hostile;
    while (hostile.size() < (size_t{8} << 20)) hostile += "||1|\n";
    const Bytes gz = Util::Zip(hostile);
    LogCapture log;
    EXPECT_THROW(VersionFileInfo{&gz}, VersionListError);
    EXPECT_EQ(log.Count(LogLevel::Warning, "empty path"), 1u);
}

// ---- HotUpdateMgr ----------------------------------------------------------------

class HotUpdateMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        HotUpdateMgr::Clear();
        HotUpdateMgr::VersionFileName = "version.txt";
        EntranceDefine::ReadInnerOnly = false;
    }
    void TearDown() override {
        HotUpdateMgr::Clear();
        HotUpdateMgr::VersionFileName = "version.txt";
        EntranceDefine::ReadInnerOnly = false;
    }
    void FillDownloads() {
        for (const char* f : kFolders) folders.doc.Write(std::string(f) + "/sub/file.bin", "x");
        folders.doc.Write("keep/file.bin", "k");
    }
    static constexpr const char* kFolders[] = {"cur", "dynamic", "down_res", "silence"};
    StoreFolders folders;
};

TEST_F(HotUpdateMgrTest, InsIsOneObjectUntilClear) {
    HotUpdateMgr& first = HotUpdateMgr::Ins();
    first.isOverlay = true;
    first.curVersion = V("3.3.3");
    EXPECT_EQ(&HotUpdateMgr::Ins(), &first);
    HotUpdateMgr::Clear();
    EXPECT_FALSE(HotUpdateMgr::Ins().isOverlay);
    EXPECT_TRUE(HotUpdateMgr::Ins().curVersion.IsNull());
}

TEST_F(HotUpdateMgrTest, InitVersionDecisionTable) {
    const struct {
        std::string app;
        std::optional<std::string> cur;
        bool purged;
        bool innerOnly;
    } cases[] = {
        {"1.2.0", std::nullopt, false, false},
        {"1.2.0", "1.0.0", false, false},  // "no version" even though older
        {"1.2.0", "1.1.9", true, false},
        {"1.1.0", "2.0.0", true, false},  // only the second number decides a
                                          // purge
        {"1.2.3", "1.2.1", false, true},
        {"1.1.5", "1.1.0", false, true},
        {"1.2.3", "1.2.3", false, false},
        {"1.2.3", "1.2.7", false, false},
        {"1.2.3", "2.2.0", false, false},
        {"1.1.5", "1.2.0", false, false},
        {"1.2.3", "1.2.3\n", false, false},
        {"1.5.0", "garbage", true, false},  // parts that are no numbers keep 1,
                                            // 0, 0
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE("app " + tc.app + " cur " + tc.cur.value_or("<none>"));
        StoreFolders fresh;
        for (const char* f : kFolders) fresh.doc.Write(std::string(f) + "/sub/file.bin", "x");
        fresh.doc.Write("keep/file.bin", "k");
        fresh.app.Write("version.txt", tc.app);
        if (tc.cur)
            fresh.doc.Write("cur/version.txt", *tc.cur);
        else
            std::filesystem::remove(fresh.doc / "cur/version.txt");
        EntranceDefine::ReadInnerOnly = !tc.innerOnly;  // must be set either way

        HotUpdateMgr::Clear();
        HotUpdateMgr::Ins().InitVersion();

        EXPECT_EQ(EntranceDefine::ReadInnerOnly, tc.innerOnly);
        for (const char* f : kFolders) {
            EXPECT_EQ(fresh.doc.Exists(f), !tc.purged) << f;
        }
        EXPECT_TRUE(fresh.doc.Exists("keep/file.bin"));
        EXPECT_EQ(HotUpdateMgr::Ins().appVersion.Code, tc.app);
        EXPECT_EQ(HotUpdateMgr::Ins().curVersion.Code, tc.cur.value_or("1.0.0"));
    }
}

TEST_F(HotUpdateMgrTest, PurgeSkipsMissingFolders) {
    folders.app.Write("version.txt", "1.2.0");
    folders.doc.Write("cur/version.txt", "1.1.0");
    folders.doc.Write("keep/file.bin", "k");
    LogCapture log;
    HotUpdateMgr::Ins().InitVersion();
    EXPECT_FALSE(folders.doc.Exists("cur"));
    EXPECT_TRUE(folders.doc.Exists("keep/file.bin"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(HotUpdateMgr::Ins().curVersion.Code, "1.1.0");  // keeps what was read
}

// What a download killed mid-way leaves (its request's temp file) goes at the next
// start-up check, wherever below the root it lies; files that only look alike stay.
TEST_F(HotUpdateMgrTest, StartUpRemovesTempFilesOfKilledDownloads) {
    const std::vector<std::string> leftovers = {"down_res.download.part-a1B2c3", "cur/bundle/x.download.part-ZZZZZZ",
                                                "dynamic/deep/er/y.part-000000"};
    const std::vector<std::string> kept = {"cur/bundle/x", "notes.part-1",    "a.part-abcdefg",        "a.part-abc!ef",
                                           ".part-abcdef", "cur/version.txt", "dynamic/deep/er/y.part"};
    for (const auto& f : leftovers) folders.doc.Write(f, "partial");
    for (const auto& f : kept) folders.doc.Write(f, f == "cur/version.txt" ? "1.0.0" : "keep");
    LogCapture log;
    HotUpdateMgr::Ins().InitVersion();
    for (const auto& f : leftovers) EXPECT_FALSE(folders.doc.Exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(folders.doc.Exists(f)) << f;
    EXPECT_EQ(log.Count(LogLevel::Info, "removed the unfinished download"), leftovers.size());
}

TEST_F(HotUpdateMgrTest, MissingVersionFilesGiveDefaultsWithWarnings) {
    LogCapture log;
    HotUpdateMgr::Ins().InitVersion();
    EXPECT_TRUE(HotUpdateMgr::Ins().appVersion.IsNull());
    EXPECT_TRUE(HotUpdateMgr::Ins().curVersion.IsNull());
    EXPECT_FALSE(EntranceDefine::ReadInnerOnly);
    EXPECT_TRUE(log.Contains("LoadInAppFileBytes not exists: version.txt"));
    EXPECT_TRUE(log.Contains("ReadDocFile not exists: cur/version.txt"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(HotUpdateMgrTest, VersionFileNameThatLeavesTheStoreCountsAsMissing) {
    HotUpdateMgr::VersionFileName = "../../../outside.txt";
    FillDownloads();
    LogCapture log;
    HotUpdateMgr::Ins().InitVersion();
    EXPECT_TRUE(HotUpdateMgr::Ins().curVersion.IsNull());
    EXPECT_GE(log.Count(LogLevel::Error, "HotUpdateMgr.InitVersion"), 1u);
    for (const char* f : kFolders) EXPECT_TRUE(folders.doc.Exists(f)) << f;
}

TEST_F(HotUpdateMgrTest, FirstRunCopiesShippedVersionData) {
    const Bytes list = Util::Zip("a|" D1 "|10|0\nb|" D2 "|20|1\n");
    folders.app.Write("version.txt", "1.2.3");
    folders.app.Write("Bundles/version_list_1.2.3", list);
    HotUpdateMgr& mgr = HotUpdateMgr::Ins();
    mgr.InitVersion();
    EXPECT_FALSE(EntranceDefine::ReadInnerOnly);

    EXPECT_FALSE(mgr.CheckOverlay());
    EXPECT_EQ(folders.doc.Read("cur/version_list"), S(list));
    EXPECT_EQ(folders.doc.Read("cur/version.txt"), "1.2.3");
    EXPECT_EQ(mgr.curVersion.Code, "1.2.3");
    ASSERT_EQ(mgr.versionInfo.infoList.size(), 2u);
    EXPECT_EQ(mgr.versionInfo.infoList[1].path, "b");
    EXPECT_TRUE(mgr.versionInfo.infoList[1].dyna);

    // The next start reads the copied version and uses the downloads.
    HotUpdateMgr::Clear();
    HotUpdateMgr::Ins().InitVersion();
    EXPECT_EQ(HotUpdateMgr::Ins().curVersion.Code, "1.2.3");
    EXPECT_FALSE(EntranceDefine::ReadInnerOnly);
    EXPECT_TRUE(folders.doc.Exists("cur/version_list"));
}

// The first-run copy places the list's signature beside it, and never leaves a stale one
// beside a list it does not belong to.
TEST_F(HotUpdateMgrTest, FirstRunCopiesTheListsSignatureOrRemovesAStaleOne) {
    const Bytes list = Util::Zip("a|" D1 "|10|0\n");
    for (const bool shipped : {true, false}) {
        SCOPED_TRACE(shipped ? "app ships a signature" : "app ships none");
        StoreFolders fresh;
        fresh.app.Write("version.txt", "1.2.3");
        fresh.app.Write("Bundles/version_list_1.2.3", list);
        if (shipped) fresh.app.Write("Bundles/version_list_1.2.3.sig", std::string(64, 's'));
        fresh.doc.Write("cur/version_list.sig", "stale");
        HotUpdateMgr::Clear();
        HotUpdateMgr& mgr = HotUpdateMgr::Ins();
        mgr.InitVersion();
        EXPECT_FALSE(mgr.CheckOverlay());
        EXPECT_EQ(fresh.doc.Read("cur/version_list"), S(list));
        EXPECT_EQ(fresh.doc.Exists("cur/version_list.sig"), shipped);
        if (shipped) {
            EXPECT_EQ(fresh.doc.Read("cur/version_list.sig"), std::string(64, 's'));
        }
    }
}

TEST_F(HotUpdateMgrTest, TrailingLineBreakBecomesPartOfListName) {
    const Bytes list = Util::Zip("a|" D "|1|0\n");
    folders.app.Write("version.txt", "1.2.3\n");
    folders.app.Write("Bundles/version_list_1.2.3\n", list);
    HotUpdateMgr& mgr = HotUpdateMgr::Ins();
    mgr.InitVersion();
    EXPECT_FALSE(mgr.CheckOverlay());
    EXPECT_EQ(folders.doc.Read("cur/version.txt"), "1.2.3\n");
    EXPECT_EQ(mgr.versionInfo.infoList.size(), 1u);
}

TEST_F(HotUpdateMgrTest, LaterRunReadsPersistentCopyOfAppList) {
    const struct {
        std::string app, cur;
        bool older;
    } cases[] = {{"1.2.3", "1.2.1", true}, {"1.2.3", "1.2.3", false}, {"1.2.3", "1.3.0", false}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.app + " / " + tc.cur);
        StoreFolders fresh;
        fresh.app.Write("version.txt", tc.app);
        fresh.doc.Write("cur/version.txt", tc.cur);
        fresh.doc.Write("Bundles/version_list_" + tc.app, Util::Zip("x|" D "|5|1\n"));
        HotUpdateMgr::Clear();
        HotUpdateMgr& mgr = HotUpdateMgr::Ins();
        mgr.InitVersion();
        EXPECT_EQ(mgr.CheckOverlay(), tc.older);
        ASSERT_EQ(mgr.versionInfo.infoList.size(), 1u);
        EXPECT_EQ(mgr.versionInfo.infoList[0].path, "x");
        EXPECT_EQ(fresh.doc.Read("cur/version.txt"), tc.cur);  // untouched
        EXPECT_FALSE(fresh.doc.Exists("cur/version_list"));
    }
}

TEST_F(HotUpdateMgrTest, LaterRunWithoutListRaisesAndKeepsVersionInfo) {
    folders.app.Write("version.txt", "1.2.3");
    folders.doc.Write("cur/version.txt", "1.2.3");
    HotUpdateMgr& mgr = HotUpdateMgr::Ins();
    mgr.InitVersion();
    mgr.versionInfo.infoList.emplace_back("old|" D "|1|0");
    LogCapture log;
    EXPECT_THROW(mgr.CheckOverlay(), VersionListError);
    ASSERT_EQ(mgr.versionInfo.infoList.size(), 1u);
    EXPECT_EQ(mgr.versionInfo.infoList[0].path, "old");
    EXPECT_TRUE(log.Contains("ReadDocFile not exists: Bundles/version_list_1.2.3"));
}

TEST_F(HotUpdateMgrTest, FirstRunFailureTable) {
    const struct {
        std::string name;
        std::optional<Bytes> list;
        bool listWritten;
    } cases[] = {
        {"missing list", std::nullopt, false},
        {"not gzip", B("a|" D "|1|0\n"), true},
        {"bad line", Util::Zip("a|" D "|notanumber|0\n"), true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        StoreFolders fresh;
        fresh.app.Write("version.txt", "1.4.0");
        if (tc.list) fresh.app.Write("Bundles/version_list_1.4.0", *tc.list);
        HotUpdateMgr::Clear();
        HotUpdateMgr& mgr = HotUpdateMgr::Ins();
        mgr.InitVersion();
        mgr.versionInfo.infoList.emplace_back("old|" D "|1|0");
        LogCapture log;
        EXPECT_THROW(mgr.CheckOverlay(), VersionListError);
        EXPECT_GE(log.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(mgr.curVersion.Code, "1.4.0");
        ASSERT_EQ(mgr.versionInfo.infoList.size(), 1u);
        EXPECT_EQ(mgr.versionInfo.infoList[0].path, "old");
        EXPECT_EQ(fresh.doc.Exists("cur/version_list"), tc.listWritten);
        if (tc.listWritten) {
            EXPECT_EQ(fresh.doc.Read("cur/version_list"), S(*tc.list));
        }
        EXPECT_FALSE(fresh.doc.Exists("cur/version.txt"));
    }
}

TEST_F(HotUpdateMgrTest, VersionTextThatLeavesBundlesIsRefused) {
    folders.app.Write("version.txt", "/../../../secret");
    folders.app.Write("secret", Util::Zip("a|" D "|1|0\n"));
    HotUpdateMgr& mgr = HotUpdateMgr::Ins();
    mgr.InitVersion();
    LogCapture log;
    EXPECT_THROW(mgr.CheckOverlay(), PathError);
    EXPECT_GE(log.Count(LogLevel::Warning), 1u);
    EXPECT_FALSE(folders.doc.Exists("cur/version_list"));
    EXPECT_FALSE(folders.doc.Exists("cur/version.txt"));
    EXPECT_TRUE(mgr.versionInfo.infoList.empty());
}

// A list far larger than one inflated piece: lines cut between pieces parse whole.
TEST(VersionListPieces, AListOfManyPiecesParsesLikeItsText) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "bundle/some/longer/path/" + std::to_string(i) + "|" + Util::md5str(std::to_string(i)) + "|" +
                std::to_string(i * 7) + "|" + (i % 3 ? "0" : "1") + (i % 1000 ? "\n" : "\n\n");
    text += "last/line|" + Util::md5str("x") + "|5|1";  // no line break at the end
    const std::vector<SingleFileInfo> expected = VersionFileInfo::ParseText(text);
    ASSERT_EQ(expected.size(), 20001u);
    const VersionFileInfo parsed(Util::Zip(text));
    ASSERT_EQ(parsed.infoList.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(parsed.infoList[i].path, expected[i].path) << i;
        ASSERT_EQ(parsed.infoList[i].md5, expected[i].md5) << i;
        ASSERT_EQ(parsed.infoList[i].size, expected[i].size) << i;
        ASSERT_EQ(parsed.infoList[i].dyna, expected[i].dyna) << i;
    }
    EXPECT_EQ(parsed.infoList.back().path, "last/line");

    // A bad line far down the list fails the whole list, logged once.
    LogCapture cap;
    EXPECT_THROW(VersionFileInfo(Util::Zip(text + "\nbroken line\n")), VersionListError);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
}

}  // namespace
