// kelm-pack's version files and the update folder of a newer content version.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/Util.h"
#include "hotupdate/SingleFileInfo.h"
#include "kelm-pack/Packer.h"
#include "kelm-pack/VersionList.h"
#include "support/TempDir.h"

namespace kelm {
namespace {

using hotupdate::SingleFileInfo;
using tools::VersionList;

class PackerUpdateTest : public ::testing::Test {
protected:
    void Pack(const std::string& version, const std::string& greeting, const test::TempDir& out) {
        project.Write("version.txt", version + "\n");
        project.Write("BundleResources/LDt/Init.txt", "return true");
        project.Write("BundleResources/Texts/Greeting.txt", greeting);
        unit.Write("unit.so", "unit bytes " + version);
        tools::PackOptions o;
        o.assemblies = {{"ScriptsHot", unit / "unit.so"}};
        o.metadata = {"GameCode"};
        o.onDemand = {"bundle/assembly/ScriptsHot"};
        const auto r = tools::Packer::Build(project.path(), out.path(), o);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.version, version);
    }
    static std::map<std::string, SingleFileInfo> Lines(const test::TempDir& app) {
        std::vector<SingleFileInfo> lines;
        std::string error;
        EXPECT_TRUE(VersionList::Read(app.path(), &lines, &error)) << error;
        std::map<std::string, SingleFileInfo> byPath;
        for (const auto& l : lines) byPath[l.path] = l;
        return byPath;
    }
    test::TempDir project, unit, v1, v2, update;
};

TEST_F(PackerUpdateTest, VersionListDescribesEveryFileBelowBundles) {
    Pack("1.1.0", "hello", v1);
    EXPECT_EQ(v1.Read("version.txt"), "1.1.0");  // no line break: it names the list
    ASSERT_TRUE(v1.Exists("Bundles/version_list_1.1.0"));
    const auto lines = Lines(v1);
    for (const char* p : {"bundle/Android", "bundle/assembly/ScriptsHot", "bundle/metadata/GameCode"})
        EXPECT_EQ(lines.count(p), 1u) << p;
    for (const auto& [path, line] : lines) {
        SCOPED_TRACE(path);
        const std::string file = v1 / ("Bundles/" + path.substr(7));
        EXPECT_EQ(line.md5, core::Util::md5file(file));
        EXPECT_EQ(line.size, core::Util::fileSize(file));
        EXPECT_EQ(line.dyna, path == "bundle/assembly/ScriptsHot");
        EXPECT_FALSE(path.find("version_list") != std::string::npos);
    }
}

TEST_F(PackerUpdateTest, UpdateHoldsTheChangedFilesAndTheNewLists) {
    Pack("1.1.0", "hello", v1);
    Pack("1.1.5", "hello again", v2);
    const auto r = VersionList::BuildUpdate(v1.path(), v2.path(), update.path());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.version, "1.1.5");
    const auto before = Lines(v1), after = Lines(v2);
    std::vector<std::string> expected;
    for (const auto& [path, line] : after)
        if (!before.count(path) || before.at(path).md5 != line.md5) expected.push_back(path);
    EXPECT_EQ(r.changed, expected);
    // The text bundle and the unit changed; the manifest and metadata did not.
    EXPECT_TRUE(std::find(r.changed.begin(), r.changed.end(), "bundle/assembly/ScriptsHot") != r.changed.end());
    EXPECT_FALSE(update.Exists("bundle/Android"));
    EXPECT_FALSE(update.Exists("bundle/metadata/GameCode"));
    for (const auto& path : r.changed) EXPECT_EQ(core::Util::md5file(update / path), after.at(path).md5) << path;
    EXPECT_EQ(update.Read("version.txt"), "1.1.5");
    EXPECT_EQ(update.Read("version_list"), v2.Read("Bundles/version_list_1.1.5"));
}

TEST_F(PackerUpdateTest, UpdateMustGoPastTheBase) {
    Pack("1.1.0", "hello", v1);
    Pack("1.1.0", "changed", v2);
    const auto r = VersionList::BuildUpdate(v1.path(), v2.path(), update.path());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("does not go past"), std::string::npos);
}

}  // namespace
}  // namespace kelm
