#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Util.h"
#include "engine/device/Application.h"
#include "kelm-pack/Packer.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace kelm;
using engine::Bytes;
using resources::ResMgr;

namespace {

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// What each local header of a zip says, walked from the first byte the way a
// streaming reader walks it.
struct LocalEntry {
    std::string name;
    uint16_t flags = 0, method = 0, dosTime = 0, dosDate = 0;
    uint32_t compressedSize = 0, size = 0;
};

std::vector<LocalEntry> LocalHeaders(const Bytes& zip) {
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(zip[at] | (zip[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | (static_cast<uint32_t>(u16(at + 2)) << 16)); };
    std::vector<LocalEntry> out;
    size_t at = 0;
    while (at + 30 <= zip.size() && u32(at) == 0x04034b50u) {
        LocalEntry e;
        e.flags = u16(at + 6);
        e.method = u16(at + 8);
        e.dosTime = u16(at + 10);
        e.dosDate = u16(at + 12);
        e.compressedSize = u32(at + 18);
        e.size = u32(at + 22);
        const size_t nameLen = u16(at + 26), extraLen = u16(at + 28);
        if (at + 30 + nameLen > zip.size()) break;
        e.name.assign(zip.begin() + static_cast<std::ptrdiff_t>(at + 30),
                      zip.begin() + static_cast<std::ptrdiff_t>(at + 30 + nameLen));
        out.push_back(e);
        at += 30 + nameLen + extraLen + e.compressedSize;
    }
    return out;
}

class LuaArchiveTest : public ::testing::Test {
protected:
    LuaArchiveTest() {
        ResMgr::pbFile.reset();
        project.Write("BundleResources/LDt/Net/Network.txt", "return {}");
    }
    ~LuaArchiveTest() override {
        ResMgr::pbFile.reset();
        engine::Application::SetPlatform(oldPlatform_);
    }
    void WriteLua() const {
        project.Write("Lua/gen/net/protocol.pb", schema);
        project.Write("Lua/net/Network.lua", "return {}");
        project.Write("Lua/gen/.DS_Store", "finder litter");
        project.Write("Lua/a.txt", std::string(5000, 'a'));
    }
    Bytes Archive(const test::TempDir& out) const { return ToBytes(out.Read(ResMgr::kLuaNetArchive)); }

    const Bytes schema = {'\n', 0x05, 'L', 'o', 'g', 'i', 'n', 0x00, 0xFF, 0x10};
    test::TempDir project, out;

private:
    engine::RuntimePlatform oldPlatform_ = engine::Application::platform();
};

}  // namespace

TEST_F(LuaArchiveTest, ArchiveStatesItsSizesAndReadsBackAsTheClientReadsIt) {
    WriteLua();
    auto result = tools::Packer::Build(project.path(), out.path(), {});
    ASSERT_TRUE(result.ok) << result.error;
    const std::vector<std::string> names = {"Lua/a.txt", "Lua/gen/net/protocol.pb", "Lua/net/Network.lua"};
    EXPECT_EQ(result.luaArchive, names) << "path order, hidden files left out";

    const Bytes stored = Archive(out);
    const Bytes zip = core::Util::Strip(stored);
    ASSERT_NE(zip, stored) << "the archive is escaped";
    const auto headers = LocalHeaders(zip);
    ASSERT_EQ(headers.size(), names.size());
    const std::vector<size_t> sizes = {5000, schema.size(), 9};
    for (size_t i = 0; i < headers.size(); ++i) {
        SCOPED_TRACE(headers[i].name);
        EXPECT_EQ(headers[i].name, names[i]);
        EXPECT_EQ(headers[i].flags & 0x08, 0) << "no data descriptor: the sizes are in the header";
        EXPECT_EQ(headers[i].size, sizes[i]);
        EXPECT_EQ(headers[i].method, 8) << "deflated";
        EXPECT_EQ(headers[i].dosDate, (1 << 5) | 1) << "1980-01-01, whenever it was built";
        EXPECT_EQ(headers[i].dosTime, 0);
    }

    test::LogCapture log;
    ResMgr::loadLuaZip("", out / ResMgr::kLuaNetArchive);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    ASSERT_TRUE(ResMgr::GetPbFile());
    EXPECT_EQ(*ResMgr::GetPbFile(), schema);

    // As the app package's copy, found by the preload off Android.
    ResMgr::pbFile.reset();
    test::StoreFolders folders;
    std::filesystem::copy(out.path(), folders.app.path(), std::filesystem::copy_options::recursive);
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    ResMgr::doPreloadLua("", "clientNet.zip");
    ASSERT_TRUE(ResMgr::GetPbFile());
    EXPECT_EQ(*ResMgr::GetPbFile(), schema);
}

TEST_F(LuaArchiveTest, EqualInputGivesEqualBytes) {
    WriteLua();
    test::TempDir again;
    ASSERT_TRUE(tools::Packer::Build(project.path(), out.path(), {}).ok);
    std::filesystem::last_write_time(project / "Lua/net/Network.lua",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    ASSERT_TRUE(tools::Packer::Build(project.path(), again.path(), {}).ok);
    EXPECT_EQ(Archive(out), Archive(again));
}

TEST_F(LuaArchiveTest, NoLuaFolderNoArchiveAndAnEmptyOneAnEmptyArchive) {
    auto none = tools::Packer::Build(project.path(), out.path(), {});
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_FALSE(out.Exists(ResMgr::kLuaNetArchive));
    EXPECT_TRUE(none.luaArchive.empty());

    project.Write("Lua/.hidden", "x");
    test::TempDir emptyOut;
    auto empty = tools::Packer::Build(project.path(), emptyOut.path(), {});
    ASSERT_TRUE(empty.ok) << empty.error;
    EXPECT_TRUE(empty.luaArchive.empty());
    ASSERT_TRUE(emptyOut.Exists(ResMgr::kLuaNetArchive));
    ResMgr::pbFile = ToBytes("old");
    test::LogCapture log;
    ResMgr::loadLuaZip("", emptyOut / ResMgr::kLuaNetArchive);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "a valid archive without entries";
    EXPECT_EQ(*ResMgr::GetPbFile(), ToBytes("old"));
}

TEST_F(LuaArchiveTest, RefusesAFileTheClientWouldRefuseAndKeepsTheOldArchive) {
    WriteLua();
    ASSERT_TRUE(tools::Packer::Build(project.path(), out.path(), {}).ok);
    const Bytes before = Archive(out);

    // Sparse: the size is what counts, the disk stays empty.
    project.Write("Lua/big.bin", "");
    std::filesystem::resize_file(project / "Lua/big.bin", ResMgr::kMaxLuaZipEntry + 1);
    auto r = tools::Packer::Build(project.path(), out.path(), {});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Lua/big.bin"), std::string::npos) << r.error;
    EXPECT_EQ(Archive(out), before);
}
