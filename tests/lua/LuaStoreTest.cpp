// The content store and file utilities as scripts call them.
#include <gtest/gtest.h>

#include "support/LuaContentTest.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"

using namespace kelm;
using resources::ResMgr;

namespace {

// Packs one Lua module and one data file, starts Lua on them, then adds a loose file to the app
// folder. The script below can thus read the same store from three sides: bundles, in-app files
// and the writable document folder.
class LuaStoreTest : public test::LuaContentTest {
protected:
    void SetUp() override {
        test::TempDir project;
        project.Write("BundleResources/LDt/Net/Network.txt", "return {}");
        // The script asks for this file's bundle as Data/Hero/hero.bytes, the path without
        // BundleResources, so a rename here has to be made in the script as well.
        project.Write("BundleResources/Data/Hero/hero.bytes", std::string("hero"));
        StartLua(project);
        if (HasFatalFailure()) return;
        // Written straight into the app folder after the start, so it is an ordinary in-app file
        // and not part of a bundle. The script compares its content with the exact text shipped,
        // both directly and after copying it to the document folder.
        folders.app.Write("inapp.txt", std::string("shipped"));
    }
};

}  // namespace

// The checks run in order inside one chunk and build on each other's files. ExistsBundle must be
// tried before the bundle is written under dynamic/, since that write turns the answer from false
// to true. The file a/one.txt is written first, then copied, used as the source of the refused
// move, and read again through EntranceUtil, so it has to stay in place until then. Likewise the
// u/ folder is copied and zipped before DeleteDir removes it.
TEST_F(LuaStoreTest, StoreMembersFromScripts) {
    // Each check adds an empty string when it holds and its name when it does not; the and/or form
    // works because an empty string counts as true in Lua. The names are joined without a
    // separator, so two failures read as GetResPathGetDocPath. The bundle name is searched with
    // find's plain flag, so characters such as a dot or a dash are not taken as a pattern. Strings
    // with a zero byte show that binary data is not cut short. A closing parenthesis directly
    // followed by a double quote would end this C++ literal, so the Lua text must avoid that pair.
    auto r = Run(R"(
        local heroBundle = ResMgr.GetBundleName("Data/Hero/hero.bytes")
        local checks = {}
        local function check(name, ok) checks[#checks + 1] = ok and "" or name end

        check("GetResPath", ResMgr.GetResPath(heroBundle):find(heroBundle, 1, true) ~= nil)
        check("BundleOffset", ResMgr.BundleOffset(heroBundle) == ResMgr.BundleOffset(heroBundle))
        check("LoadBundleBytes", #ResMgr.LoadBundleBytes(heroBundle) > 0 and ResMgr.ReadFile(heroBundle) ~= nil)
        -- Only downloaded on-demand bundles count as existing.
        check("ExistsBundle", not ResMgr.ExistsBundle(heroBundle))
        ResMgr.WriteDocFile("dynamic/" .. heroBundle, ResMgr.LoadBundleBytes(heroBundle))
        check("ExistDynaBundle", ResMgr.ExistDynaBundle(heroBundle) and ResMgr.ExistsBundle(heroBundle))
        check("LoadInAppFileBytes", ResMgr.LoadInAppFileBytes("inapp.txt") == "shipped")

        ResMgr.WriteDocFile("a/one.txt", "1")
        check("WriteDocFile/ReadDocFile", ResMgr.ReadDocFile("a/one.txt") == "1")
        ResMgr.CopyDocFile("a/one.txt", "a/two.txt")
        check("CopyDocFile", ResMgr.ReadDocFile("a/two.txt") == "1")
        ResMgr.MoveDocFile("a/two.txt", "b/three.txt")
        check("MoveDocFile", ResMgr.ReadDocFile("a/two.txt") == nil and ResMgr.ReadDocFile("b/three.txt") == "1")
        ResMgr.CopyFileToDoc("inapp.txt", "c/copied.txt")
        check("CopyFileToDoc", ResMgr.ReadDocFile("c/copied.txt") == "shipped")
        ResMgr.DeleteDocDir("b")
        check("DeleteDocDir", ResMgr.ReadDocFile("b/three.txt") == nil)
        check("GetDocPath", ResMgr.GetDocPath() == EntranceUtil.DocumentPath or
                            ResMgr.GetDocPath() .. "/" == EntranceUtil.DocumentPath)
        check("GetBuildPlatformName", ResMgr.GetBuildPlatformName() == "Android")
        check("GetBuildStage", type(ResMgr.GetBuildStage()) == "string")
        check("IsReadDirect", type(ResMgr.IsReadDirect()) == "boolean")
        check("switches", ResMgr.IsCn() == false and ResMgr.HasGMLogin() == false and ResMgr.testFormal() == false
                          and ResMgr.DynaResInApp() == false)
        local okOut = pcall(ResMgr.MoveDocFile, "a/one.txt", "../escaped.txt")
        check("MoveDocFile refuses a path out of the store", not okOut)

        check("EntranceUtil.ReadDocFile", EntranceUtil.ReadDocFile("a/one.txt") == "1")
        check("EntranceUtil.LoadInAppFileBytes", EntranceUtil.LoadInAppFileBytes("inapp.txt") == "shipped")
        check("EntranceUtil.IsInAppFileExists", EntranceUtil.IsInAppFileExists("inapp.txt")
                                                and not EntranceUtil.IsInAppFileExists("none.txt"))
        check("EntranceUtil.ReadAllBytes", EntranceUtil.ReadAllBytes(EntranceUtil.DocumentPath .. "a/one.txt") == "1")
        check("EntranceUtil.LoadAssemblyData", EntranceUtil.LoadAssemblyData("NoSuchUnit") == nil)
        check("EntranceUtil.LUADLL", EntranceUtil.LUADLL == "kelmlua")
        check("BuildStage.StageFileName", BuildStage.StageFileName == "stage.txt")

        CoreUtil.WriteDocFile("d/doc.bin", "\0\1\2")
        check("CoreUtil.WriteDocFile", ResMgr.ReadDocFile("d/doc.bin") == "\0\1\2")
        check("CoreUtil.DocumentPath", CoreUtil.DocumentPath == EntranceUtil.DocumentPath)
        check("CoreUtil.UnzipBytes", CoreUtil.UnzipBytes(Util.Zip("zz")) == "zz")

        local dir = EntranceUtil.DocumentPath .. "u/"
        Util.EnsureHaveDir(dir)
        Util.WriteFile(dir .. "f.bin", "abc")
        Util.WriteTextFile(dir .. "t.txt", "text")
        check("Util.fileSize", Util.fileSize(dir .. "f.bin") == 3)
        check("Util.GetFileText", Util.GetFileText(dir .. "t.txt") == "text")
        check("Util.md5file", Util.md5file(dir .. "f.bin") == Util.md5str("abc"))
        check("Util.md5bytes", Util.md5bytes("abc") == Util.md5str("abc"))
        check("Util.Base64", Util.FromBase64String(Util.ToBase64String("\0xy")) == "\0xy")
        check("Util.Unzip", Util.Unzip(Util.Zip("text")) == "text")
        Util.DirectoryCopy(dir, EntranceUtil.DocumentPath .. "u2/")
        check("Util.DirectoryCopy", Util.GetFileText(EntranceUtil.DocumentPath .. "u2/t.txt") == "text")
        Util.PackZip(dir, EntranceUtil.DocumentPath .. "u.zip")
        check("Util.PackZip", Util.fileSize(EntranceUtil.DocumentPath .. "u.zip") > 0)
        Util.DeleteDir(dir)
        check("Util.DeleteDir", not pcall(Util.GetFileText, dir .. "t.txt") or Util.GetFileText(dir .. "t.txt") == "")
        check("Util.IsIgnoreFile", type(Util.IsIgnoreFile("x.meta")) == "boolean")
        check("Util.CopyTo", (function()
            local a, b = ByteBuffer("copied"), ByteBuffer()
            a.stream.Position = 0
            Util.CopyTo(a.stream, b.stream)
            return b.stream.Length == 6
        end)())
        return table.concat(checks)
    )");
    // Stops here if the chunk did not give exactly one value, because the next line indexes the
    // first result.
    ASSERT_EQ(r.size(), 1u);
    // An empty string means that every check held; otherwise the string itself lists the ones that
    // did not.
    EXPECT_EQ(r[0].AsString(), "") << "failed checks: " << r[0].AsString();
}
