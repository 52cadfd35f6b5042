/*
 * Checks where ResMgr gets Lua modules and the protocol schema: modules come from text assets in
 * bundles, the schema from one entry of an escaped zip, kept in ResMgr::pbFile. Free helpers build
 * a good archive with libzip and patch its bytes afterwards, the fixture puts bundles and archives
 * into its folders, and table-driven tests run archives through loadLuaZip and doPreloadLua.
 * pbFile, the loaded bundles and the platform are shared by the whole process, so the fixture
 * resets them around each test, and the looping tests set pbFile again before each load.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/PathGuard.h"
#include "core/Util.h"
#include "engine/content/AssetBundle.h"
#include "engine/device/Application.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::core::Util;
using kelm::resources::ResMgr;
using kelm::test::LogCapture;

namespace {

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

struct ZipEntry {
    std::string name;
    Bytes bytes;
    bool stored = false;
};

// A plain zip built by libzip, as any archiver would write it.
Bytes MakeZip(const std::vector<ZipEntry>& entries) {
    // libzip writes to a real file that is read back below, so the folder has to live until the
    // bytes are in memory.
    kelm::test::TempDir scratch;
    const std::string path = scratch / "a.zip";
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(z, nullptr);
    if (!z) return {};
    for (const auto& e : entries) {
        // The final 0 leaves the buffer with the caller: libzip does not copy it and reads it only
        // during zip_close, so entries must stay alive and unchanged until then.
        zip_source_t* s = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t i = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(i, 0) << e.name << ": " << zip_strerror(z);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // Nothing is compressed or written before this call, so the file can only be read after it.
    EXPECT_EQ(zip_close(z), 0);
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a little-endian value: bytes 50 4b 01 02 give 0x02014b50. Only the top byte needs the
// cast, because shifting a promoted int left by 24 could reach its sign bit. The caller guarantees
// that at + 4 is within b.
uint32_t U32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void PutU32(Bytes& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

// Offset of the central-directory header of entry i (entry contents here never hold the signature).
size_t CentralHeader(const Bytes& zip, size_t i) {
    // The decrement runs only when the signature matched, so i counts headers, not bytes. For i =
    // 1 the first match compares 1 with 0 and leaves i at 0, and the second match returns. Writing
    // at + 4 <= size keeps inputs shorter than four bytes from wrapping around.
    for (size_t at = 0; at + 4 <= zip.size(); ++at)
        if (U32(zip, at) == 0x02014b50u && i-- == 0) return at;
    ADD_FAILURE() << "no central header";
    return 0;
}
// The central header holds the offset of the entry's local header at byte 42. This works as an
// index into zip because the archive starts at byte 0.
size_t LocalHeader(const Bytes& zip, size_t i) { return U32(zip, CentralHeader(zip, i) + 42); }
size_t DataOffset(const Bytes& zip, size_t i) {
    const size_t local = LocalHeader(zip, i);
    // A local header is 30 fixed bytes, then the name and the extra field, whose 16-bit lengths
    // sit at 26 and 28. The name Lua/gen/net/protocol.pb has 23 characters, so without an extra
    // field the data starts 53 bytes after the header. The lengths come from the local header
    // because the central one may carry a different extra field.
    return local + 30 + (zip[local + 26] | (zip[local + 27] << 8)) + (zip[local + 28] | (zip[local + 29] << 8));
}
// The uncompressed size entry i states, in both of its headers.
void SetStatedSize(Bytes& zip, size_t i, uint32_t size) {
    // Both copies are changed together, so a reader sees the same false size whichever header it
    // uses.
    PutU32(zip, CentralHeader(zip, i) + 24, size);
    PutU32(zip, LocalHeader(zip, i) + 22, size);
}
// Overwrites in place without resizing, so from and to must be equally long; otherwise the offsets
// stored in the archive would no longer fit. Each search resumes after the text just written, and
// both the local and the central copy of a name are reached.
void ReplaceAll(Bytes& zip, std::string_view from, std::string_view to) {
    for (auto it = std::search(zip.begin(), zip.end(), from.begin(), from.end()); it != zip.end();
         it = std::search(it, zip.end(), from.begin(), from.end()))
        it = std::copy(to.begin(), to.end(), it);
}

// Pb("") is a present but empty schema, which differs from std::nullopt.
std::optional<Bytes> Pb(std::string_view s) { return ToBytes(s); }

// Text form for comparing and printing schemas. Absence gives null without quotes and an empty
// schema gives a pair of quotes, so the two never compare equal. Above 64 bytes only the size is
// shown, so contents that a test compares this way should stay within that length.
std::string Show(const std::optional<Bytes>& b) {
    if (!b) return "null";
    if (b->size() > 64) return std::to_string(b->size()) + " bytes";
    return "\"" + std::string(b->begin(), b->end()) + "\"";
}

class LuaSourcesTest : public kelm::test::WorldTest {
protected:
    // The platform is saved before a test can change it, and pbFile is cleared so that nothing
    // from an earlier test is left in it.
    LuaSourcesTest() : oldPlatform_(Application::platform()) { ResMgr::pbFile.reset(); }
    ~LuaSourcesTest() override {
        // This body runs before the members are destroyed, so bundles are disposed while folders
        // still exists. pbFile needs its own reset because DisposeAll leaves it set.
        ResMgr::DisposeAll(true);
        ResMgr::ClearAssetCaches();
        ResMgr::pbFile.reset();
        Application::SetPlatform(oldPlatform_);
    }

    void WriteBundleFor(const std::string& assetPath, const std::vector<BundleEntry>& entries) const {
        const std::string name = ResMgr::GetBundleName(assetPath);
        const std::string path = folders.app / ("Bundles/" + name);
        // A bundle name can contain folders, so the parent is created first.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // A failed ASSERT returns only from this helper; the calling test carries on.
        ASSERT_TRUE(WriteBundleFile(path, name, Util::NameBytes(name), entries));
    }
    void InitWithManifest() const {
        const std::string manifest = AssetBundleManifest::ToJson({});
        const std::string name = ResMgr::GetBuildPlatformName();
        ASSERT_TRUE(WriteBundleFile(folders.app / ("Bundles/" + name), name, Util::NameBytes(name),
                                    {{"manifest/manifest", ToBytes(manifest)}}));
        ResMgr::Instance().Init();
    }
    // Stores the escaped archive as the client keeps it; returns its full path.
    static std::string Put(const kelm::test::TempDir& dir, const std::string& rel, const Bytes& zip) {
        dir.Write(rel, Util::Escape(zip));
        return dir / rel;
    }

    // doc stands for the persistent store and app for the files shipped with the application.
    kelm::test::StoreFolders folders;

private:
    RuntimePlatform oldPlatform_;
};

// ---- module sources ---------------------------------------------------------------------------

TEST_F(LuaSourcesTest, UtilModuleIsEmptyWithoutTouchingABundle) {
    // A text asset that the utility module's name would map to, so a lookup would find it.
    WriteBundleFor("LDt/luabind.util.txt", {{"text/luabind.util", ToBytes("from a bundle")}});
    InitWithManifest();
    // Counted after Init, so bundles that Init itself opens do not affect the comparison.
    const auto before = ResMgr::LoadedBundles.size();
    {
        LogCapture log;
        EXPECT_TRUE(ResMgr::GetLuaFile(ResMgr::kLuaUtilModule).empty());
        EXPECT_EQ(ResMgr::LoadedBundles.size(), before) << "no bundle opened";
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    }
    // Only that exact name is the binding's: another spelling is an ordinary module.
    EXPECT_EQ(ResMgr::GetLuaFile("Luabind.Util"), ToBytes("from a bundle"));
}

TEST_F(LuaSourcesTest, ModuleNamesReadTheirTextAssetWithoutRegardToCase) {
    WriteBundleFor("LDt/Net/Network.txt", {{"text/network", ToBytes("return 1")}});
    InitWithManifest();
    EXPECT_EQ(ResMgr::GetLuaFile("Net/Network"), ToBytes("return 1"));
    EXPECT_EQ(ResMgr::GetLuaFile("net/network"), ToBytes("return 1"));

    // A missing module is an empty array, whether its bundle is missing or only the asset.
    LogCapture log;
    EXPECT_TRUE(ResMgr::GetLuaFile("Gone/Network").empty());
    EXPECT_TRUE(log.Contains("load Text fail: LDt/Gone/Network.txt"));
    // Cleared so that a warning from the Gone/Network lookup cannot satisfy the count for
    // Net/Missing.
    log.Clear();
    EXPECT_TRUE(ResMgr::GetLuaFile("Net/Missing").empty());
    EXPECT_GE(log.Count(LogLevel::Warning), 1u);
}

// ---- reading the archive ----------------------------------------------------------------------

struct SchemaCase {
    const char* name;
    // Put in front of every entry name before matching: "Lua/" with gen/net/protocol.pb matches,
    // while "Net/" with Lua/gen/net/protocol.pb does not.
    std::string prefix;
    // Added to the archive in this order, which decides which entry is the last one.
    std::vector<ZipEntry> entries;
    std::optional<Bytes> want;                        // pbFile after the load, from null
    std::pair<std::string, std::string> rename = {};  // applied to the archive's bytes
};

TEST_F(LuaSourcesTest, TheSchemaIsTheEntryNamedLikeItAfterThePrefixAndTheLastOneWins) {
    const std::vector<SchemaCase> cases = {
        {"only the schema is kept",
         "",
         {{"Lua/a.lua", ToBytes("x")},
          {"Lua/gen/net/protocol.pb", ToBytes("schema")},
          {"Lua/gen/net/protocol.pb.bak", ToBytes("backup")}},
         Pb("schema")},
        {"the prefix completes the name", "Lua/", {{"gen/net/protocol.pb", ToBytes("schema")}}, Pb("schema")},
        {"the prefix goes before the name", "Net/", {{"Lua/gen/net/protocol.pb", ToBytes("x")}}, std::nullopt},
        {"backslashes read as slashes, the later entry wins",
         "",
         {{"Lua/gen/net/protocol.pb", ToBytes("first")}, {"Lua\\gen\\net\\protocol.pb", ToBytes("second")}},
         Pb("second")},
        {"the later entry wins whichever way it is spelled",
         "Lua/",
         {{"gen\\net\\protocol.pb", ToBytes("first")}, {"gen/net/protocol.pb", ToBytes("second")}},
         Pb("second")},
        {"two entries of one name",
         "",
         {{"Lua/gen/net/protocol.pb", ToBytes("first")}, {"Lua/gen/net/protocol.pX", ToBytes("second")}},
         Pb("second"),
         {"protocol.pX", "protocol.pb"}},
        {"stored entries", "", {{"Lua/gen/net/protocol.pb", ToBytes("plain"), true}}, Pb("plain")},
        {"an empty schema is not null", "", {{"Lua/gen/net/protocol.pb", {}}}, Pb("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes zip = MakeZip(c.entries);
        // zip_file_add refuses a name the archive already has, so a real duplicate is made by
        // adding protocol.pX and renaming it in the finished bytes.
        if (!c.rename.first.empty()) ReplaceAll(zip, c.rename.first, c.rename.second);
        const std::string path = Put(folders.doc, "Lua/case.zip", zip);
        // Without this the schema of the previous case would remain and hide a load that found
        // nothing.
        ResMgr::pbFile.reset();
        LogCapture log;
        ResMgr::loadLuaZip(c.prefix, path);
        // An archive without a matching entry is not a failure, so even the case that expects null
        // logs no warning.
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
        EXPECT_EQ(Show(ResMgr::GetPbFile()), Show(c.want));
    }
}

struct DamageCase {
    // Receives its own copy of the archive, so the good one stays intact for the next case. The
    // result is the final file content, so each case applies Escape itself or leaves it out on
    // purpose.
    const char* name;
    // The file's bytes from a good archive of two schema entries; nullopt: no file.
    std::function<std::optional<Bytes>(Bytes zip)> damage;
    // "old" is the value set before the load and means no entry was read; "kept" means the first
    // entry was read before the second one failed.
    std::optional<Bytes> want;
};

TEST_F(LuaSourcesTest, ADamagedArchiveWarnsAndKeepsTheSchemaOfTheEntriesBeforeTheFault) {
    const std::string second = "the second entry's schema, long enough to deflate";
    const Bytes good =
        MakeZip({{"Lua/gen/net/protocol.pb", ToBytes("kept")}, {"Lua\\gen\\net\\protocol.pb", ToBytes(second)}});
    const auto secondSize = static_cast<uint32_t>(second.size());
    const std::vector<DamageCase> cases = {
        {"no file", [](Bytes) { return std::optional<Bytes>(); }, Pb("old")},
        {"an empty file", [](Bytes) { return std::optional<Bytes>(Bytes{}); }, Pb("old")},
        {"not a zip once stripped", [](Bytes) { return std::optional<Bytes>(Util::Escape(ToBytes("just text"))); },
         Pb("old")},
        {"not a zip, not escaped", [](Bytes) { return std::optional<Bytes>(ToBytes("PK\x03\x04 and nothing")); },
         Pb("old")},
        {"truncated",
         [](Bytes z) {
             // A zip is read from the directory at its end, so cutting off the second half loses
             // the list of entries and not even the first one is found.
             z.resize(z.size() / 2);
             return std::optional<Bytes>(Util::Escape(z));
         },
         Pb("old")},
        {"an entry stating more than it holds",
         [&](Bytes z) {
             // The text is 49 bytes, so the entry claims 50 here and 48 in the next case.
             SetStatedSize(z, 1, secondSize + 1);
             return std::optional<Bytes>(Util::Escape(z));
         },
         Pb("kept")},
        {"an entry stating less than it holds",
         [&](Bytes z) {
             SetStatedSize(z, 1, secondSize - 1);
             return std::optional<Bytes>(Util::Escape(z));
         },
         Pb("kept")},
        {"an entry stating far more than the cap",
         [](Bytes z) {
             // Stays below 0xFFFFFFFF, which the zip format reserves to say that the real size is
             // in a zip64 field.
             SetStatedSize(z, 1, 0xFFFFFFF0u);
             return std::optional<Bytes>(Util::Escape(z));
         },
         Pb("kept")},
        {"an entry with damaged data",
         [](Bytes z) {
             // XOR with a nonzero value is certain to change the byte. The headers stay valid, so
             // the fault shows only when the entry's data is read.
             z[DataOffset(z, 1) + 2] ^= 0x5A;
             return std::optional<Bytes>(Util::Escape(z));
         },
         Pb("kept")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folders.doc / "Lua/broken.zip";
        // Removes what the previous case wrote, so a case returning nullopt really runs without a
        // file.
        std::filesystem::remove(path);
        if (auto bytes = c.damage(good)) folders.doc.Write("Lua/broken.zip", *bytes);
        // Starting from a value instead of null shows that a failed load leaves the earlier schema
        // in place.
        ResMgr::pbFile = ToBytes("old");
        LogCapture log;
        ResMgr::loadLuaZip("", path);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning, "load zip fail:  " + path), 1u) << "prefix \"\", then the path";
        EXPECT_EQ(Show(ResMgr::GetPbFile()), Show(c.want));
    }
    // The good archive itself reads through: the faults above are the damage alone.
    ResMgr::loadLuaZip("", Put(folders.doc, "Lua/good.zip", good));
    EXPECT_EQ(Show(ResMgr::GetPbFile()), Show(Pb(second)));
}

TEST_F(LuaSourcesTest, AnEntryOverTheCapIsRefusedEvenWhenItInflatesThatFar) {
    Bytes atCap(ResMgr::kMaxLuaZipEntry, 0);
    // Marks the first entry, since the rest of both buffers is zeros.
    atCap.front() = 'A';
    Bytes overCap(ResMgr::kMaxLuaZipEntry + 1, 0);
    // The first entry is exactly at the cap and the second one byte over it. Both state their true
    // size, so only the limit can make the second fail.
    const std::string path =
        Put(folders.doc, "Lua/huge.zip",
            MakeZip({{"Lua/gen/net/protocol.pb", atCap}, {"Lua\\gen\\net\\protocol.pb", overCap}}));
    overCap = {};
    LogCapture log;
    ResMgr::loadLuaZip("", path);
    EXPECT_EQ(log.Count(LogLevel::Warning, "load zip fail:  " + path), 1u);
    // ASSERT ends the test here on null, because the next lines dereference the optional.
    ASSERT_TRUE(ResMgr::GetPbFile());
    EXPECT_EQ(ResMgr::GetPbFile()->size(), ResMgr::kMaxLuaZipEntry) << "an entry of exactly the cap is read";
    EXPECT_EQ(ResMgr::GetPbFile()->front(), 'A');
}

TEST_F(LuaSourcesTest, PbFileIsNullUntilALoadAndOutlivesDisposeAll) {
    EXPECT_FALSE(ResMgr::GetPbFile());
    {
        LogCapture log;
        ResMgr::loadLuaZip("", folders.doc / "Lua/none.zip");
    }
    EXPECT_FALSE(ResMgr::GetPbFile()) << "a failed load sets nothing";

    ResMgr::loadLuaZip("", Put(folders.doc, "Lua/a.zip", MakeZip({{"Lua/gen/net/protocol.pb", ToBytes("s")}})));
    ResMgr::DisposeAll(true);
    EXPECT_EQ(Show(ResMgr::GetPbFile()), Show(Pb("s")));
}

// ---- finding and storing the archive ----------------------------------------------------------

struct CopyCase {
    const char* name;
    RuntimePlatform platform;
    bool persistent, inApp;
    // "doc" or "app" names the copy that was read; "old" means that neither was loaded.
    std::optional<Bytes> want;
    bool warns;  // the in-app copy is found but cannot be read
};

TEST_F(LuaSourcesTest, PreloadReadsThePersistentCopyFirstAndTheInAppOneOnlyOffAndroid) {
    const std::vector<CopyCase> cases = {
        {"both, off Android", RuntimePlatform::LinuxPlayer, true, true, Pb("doc"), false},
        {"in-app only, off Android", RuntimePlatform::LinuxPlayer, false, true, Pb("app"), false},
        {"neither, off Android", RuntimePlatform::LinuxPlayer, false, false, Pb("old"), false},
        {"both, Android", RuntimePlatform::Android, true, true, Pb("doc"), false},
        {"in-app only, Android", RuntimePlatform::Android, false, true, Pb("old"), true},
        {"neither, Android", RuntimePlatform::Android, false, false, Pb("old"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders for each case, so an archive from the previous one cannot be found.
        kelm::test::StoreFolders store;
        Application::SetPlatform(c.platform);
        if (c.persistent) Put(store.doc, "Lua/net/clientNet.zip", MakeZip({{"gen/net/protocol.pb", ToBytes("doc")}}));
        if (c.inApp) Put(store.app, "Lua/net/clientNet.zip", MakeZip({{"gen/net/protocol.pb", ToBytes("app")}}));
        ResMgr::pbFile = ToBytes("old");
        LogCapture log;
        ResMgr::doPreloadLua("Lua/", "net/clientNet.zip");
        // A later load replaces pbFile, so "doc" in the cases with both copies shows that the
        // in-app one was not loaded after it.
        EXPECT_EQ(Show(ResMgr::GetPbFile()), Show(c.want));
        // A copy that does not exist is passed over silently; only one that is found and cannot be
        // read warns.
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(log.Count(LogLevel::Warning, "load zip fail: Lua/ " + (store.app / "Lua/net/clientNet.zip")), 1u);
        }
    }
    LogCapture log;
    // A relative name that climbs out of the store throws instead of being logged like a bad
    // archive.
    EXPECT_THROW(ResMgr::doPreloadLua("", "../../outside.zip"), kelm::core::PathError);
}

TEST_F(LuaSourcesTest, UpdateNetStoresTheArchiveThatPreloadThenReads) {
    // Escaped here because UpdateNet only undoes the Base64 and stores the bytes as they are; the
    // escaping is removed when the archive is loaded.
    const Bytes v1 = Util::Escape(MakeZip({{"gen/net/protocol.pb", ToBytes("v1")}}));
    const Bytes v2 = Util::Escape(MakeZip({{"gen/net/protocol.pb", ToBytes("v2")}}));
    const std::string stored = folders.doc / ResMgr::kLuaNetArchive;

    ResMgr::Instance().UpdateNet(Util::ToBase64String(v1));
    EXPECT_EQ(ToBytes(folders.doc.Read(ResMgr::kLuaNetArchive)), v1) << "the folder is made, the bytes decoded";
    ResMgr::doPreloadLua("Lua/", "clientNet.zip");
    EXPECT_EQ(Show(ResMgr::GetPbFile()), Show(Pb("v1")));

    // A reader that has the old file open keeps reading the old archive whole: the new
    // one replaces the file instead of being written into it.
    std::ifstream reader(stored, std::ios::binary);
    ResMgr::Instance().UpdateNet(Util::ToBase64String(v2));
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()), v1);
    ResMgr::doPreloadLua("Lua/", "clientNet.zip");
    EXPECT_EQ(Show(ResMgr::GetPbFile()), Show(Pb("v2")));

    {
        LogCapture log;
        // The asterisk is not in the Base64 alphabet, so decoding throws before the stored file is
        // touched.
        EXPECT_THROW(ResMgr::Instance().UpdateNet("not*base64"), kelm::core::UtilError);
    }
    EXPECT_EQ(ToBytes(folders.doc.Read(ResMgr::kLuaNetArchive)), v2) << "bad text writes nothing";
    // Counts after two successful updates and a failed one, so the single file must be the archive
    // itself.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folders.doc / "Lua")) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

}  // namespace
