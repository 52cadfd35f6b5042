#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/CoreUtil.h"
#include "core/PathGuard.h"
#include "engine/device/Application.h"
#include "support/LogCapture.h"

using kelm::core::CoreUtil;
using kelm::core::PathError;
using kelm::core::PathGuard;
using kelm::core::Util;
using kelm::engine::Application;
using kelm::engine::Bytes;
using kelm::engine::LogLevel;
namespace fs = std::filesystem;

namespace {

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A fresh persistent data folder "<tmp>/root" per test; the old path comes back after.
class CoreUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "coreutil-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        root_ = dir_ + "/root";
        fs::create_directories(root_);
        saved_ = Application::persistentDataPath();
        Application::SetPersistentDataPath(root_);
    }
    void TearDown() override {
        Application::SetPersistentDataPath(saved_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    size_t FileCount() const {
        size_t n = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir_)) n += e.is_regular_file();
        return n;
    }

    std::string dir_, root_, saved_;
};

}  // namespace

TEST(CoreUtilPathGuard, Normalize) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/c", "a/b/c"}, {"a//b/./c/", "a/b/c"}, {"a/../b", "b"},   {"a/..", "."}, {"", "."},
        {"../a", "../a"},   {"a/../../b", "../b"},  {"/a/../..", "/"}, {"//", "/"},   {"/./x/", "/x"},
        {"...", "..."},     {"..a/b", "..a/b"},     {"a/./../.", "."}, {"/..", "/"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(PathGuard::Normalize(in), want) << in;
}

TEST(CoreUtilPathGuard, JoinUnder) {
    const std::tuple<const char*, const char*, const char*> ok[] = {
        {"/data", "a/b.txt", "/data/a/b.txt"},
        {"/data/", "a/./b/../c.txt", "/data/a/c.txt"},
        {"/data", "a/..", "/data"},
        {"/data", "", "/data"},
        {"/", "x", "/x"},
        {".", "x/y", "./x/y"},
        {"/data", "..hidden/x", "/data/..hidden/x"},
        {"/data", "a\\..\\..\\x", "/data/a\\..\\..\\x"},  // a backslash is part of a name here
    };
    for (const auto& [root, rel, want] : ok) EXPECT_EQ(PathGuard::JoinUnder(root, rel), want) << rel;

    const std::pair<const char*, std::string> refused[] = {
        {"/data", ".."},
        {"/data", "../x"},
        {"/data", "a/../../x"},
        {"/data", "/etc/passwd"},
        {"/data", "a/b/../../../data2/x"},
        {"", "x"},
        {"/data", std::string("..\0/x", 5)},
    };
    for (const auto& [root, rel] : refused) {
        kelm::test::LogCapture cap;
        EXPECT_THROW(PathGuard::JoinUnder(root, rel), PathError) << rel;
        EXPECT_EQ(cap.Count(LogLevel::Warning, "refused"), 1u) << rel;
    }
}

TEST(CoreUtilPathGuard, RequireUsable) {
    for (const char* bad : {"", "/", "//", "/..", "/./", "/a/.."}) {
        kelm::test::LogCapture cap;
        EXPECT_THROW(PathGuard::RequireUsable(bad, "Op"), PathError) << bad;
        EXPECT_EQ(cap.Count(LogLevel::Warning, "Op: refused"), 1u) << bad;
    }
    EXPECT_THROW(PathGuard::RequireUsable(std::string("/\0tmp", 5), "Op"), PathError);
    for (const char* good : {"/tmp", ".", "a", "/a/../b"})
        EXPECT_NO_THROW(PathGuard::RequireUsable(good, "Op")) << good;
}

TEST_F(CoreUtilTest, DocumentPath) { EXPECT_EQ(CoreUtil::DocumentPath(), root_ + "/"); }

TEST_F(CoreUtilTest, WriteDocFileCreatesFoldersAndReplaces) {
    CoreUtil::WriteDocFile("cache/v1/list.bin", ToBytes("one"));
    CoreUtil::WriteDocFile("cache/./v1/../v1/list.bin", ToBytes("two"));
    EXPECT_EQ(Read(root_ + "/cache/v1/list.bin"), "two");
    EXPECT_EQ(FileCount(), 1u) << "no temp file is left";
}

TEST_F(CoreUtilTest, WriteDocFileRefusesPathsOutsideTheRoot) {
    const std::string cases[] = {"../escape.txt", "a/../../escape.txt",   dir_ + "/abs.txt", "", ".",
                                 "a/..",          std::string("..\0x", 4)};
    for (const auto& rel : cases) {
        kelm::test::LogCapture cap;
        EXPECT_THROW(CoreUtil::WriteDocFile(rel, ToBytes("x")), PathError) << rel;
        EXPECT_EQ(cap.Count(LogLevel::Warning), 1u) << rel;
    }
    EXPECT_EQ(FileCount(), 0u);
    EXPECT_EQ(Read(dir_ + "/escape.txt"), "");
}

TEST_F(CoreUtilTest, SharedMembersActLikeUtil) {
    const std::string file = root_ + "/d/e/f.bin";
    CoreUtil::EnsureHaveDir(file);
    EXPECT_TRUE(fs::is_directory(root_ + "/d/e"));
    CoreUtil::WriteFile(file, ToBytes("data"));
    EXPECT_EQ(Read(file), "data");
    CoreUtil::DeleteDir(root_ + "/d");
    EXPECT_FALSE(fs::exists(root_ + "/d"));

    const Bytes gz = Util::Zip("version list");
    EXPECT_EQ(CoreUtil::Unzip(gz), "version list");
    EXPECT_EQ(CoreUtil::UnzipBytes(gz), ToBytes("version list"));
    EXPECT_THROW(CoreUtil::UnzipBytes(gz, 4), kelm::core::UtilError);
}
