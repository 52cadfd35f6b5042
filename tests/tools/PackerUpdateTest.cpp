// kelm-pack's version files and the update folder of a newer content version.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Util.h"
#include "hotupdate/ListSignature.h"
#include "hotupdate/SingleFileInfo.h"
#include "kelm-pack/Packer.h"
#include "kelm-pack/SigningKey.h"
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

// keygen makes a pair and never overwrites one; build and update sign their lists so
// that the app's own public key verifies them, and refuse a file that is no key.
TEST_F(PackerUpdateTest, SigningKeyMakesSignaturesTheAppsKeyVerifies) {
    test::TempDir keys;
    std::string error;
    ASSERT_TRUE(tools::SigningKey::Generate(keys / "k", &error)) << error;
    EXPECT_TRUE(keys.Exists("k.pub"));
    EXPECT_EQ(std::filesystem::status(keys / "k").permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
    const std::string before = keys.Read("k");
    EXPECT_FALSE(tools::SigningKey::Generate(keys / "k", &error));
    EXPECT_NE(error.find("never overwritten"), std::string::npos);
    EXPECT_EQ(keys.Read("k"), before);

    auto signedPack = [&](const std::string& version, const test::TempDir& out) {
        project.Write("version.txt", version);
        project.Write("BundleResources/LDt/Init.txt", "return " + version);
        tools::PackOptions o;
        o.signingKey = keys / "k";
        const auto r = tools::Packer::Build(project.path(), out.path(), o);
        ASSERT_TRUE(r.ok) << r.error;
    };
    signedPack("1.1.0", v1);
    signedPack("1.1.5", v2);
    EXPECT_EQ(v1.Read("update_key.pub"), keys.Read("k.pub"));
    const auto key = tools::SigningKey::Load(keys / "k", &error);
    ASSERT_TRUE(key) << error;
    const auto r = VersionList::BuildUpdate(v1.path(), v2.path(), update.path(), &*key);
    ASSERT_TRUE(r.ok) << r.error;

    const std::string pub = v1.Read("update_key.pub");
    const auto verifies = [&](const std::string& list, const std::string& sig) {
        std::string why;
        const engine::Bytes l(list.begin(), list.end()), s(sig.begin(), sig.end());
        return hotupdate::ListSignature::Verify(l, s, pub, &why);
    };
    EXPECT_TRUE(verifies(v1.Read("Bundles/version_list_1.1.0"), v1.Read("Bundles/version_list_1.1.0.sig")));
    EXPECT_TRUE(verifies(update.Read("version_list"), update.Read("version_list.sig")));
    EXPECT_FALSE(verifies(update.Read("version_list") + "x", update.Read("version_list.sig")));
    EXPECT_EQ(Lines(v1).count("bundle/version_list_1.1.0.sig"), 0u);  // the list does not list its signature

    // An unsigned update carries no signature, not a stale one.
    EXPECT_TRUE(VersionList::BuildUpdate(v1.path(), v2.path(), update.path()).ok);
    EXPECT_FALSE(update.Exists("version_list.sig"));

    keys.Write("bad", "not a key");
    tools::PackOptions bad;
    bad.signingKey = keys / "bad";
    const auto refused = tools::Packer::Build(project.path(), v2.path(), bad);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("no Ed25519 private key"), std::string::npos);
}

}  // namespace
}  // namespace kelm
