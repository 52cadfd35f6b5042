#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/Application.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/folder/FolderAssetHelper.h"
#include "support/LogCapture.h"
#include "support/RecordingJavaBridge.h"
#include "support/TempDir.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::TempDir;

namespace {

const Bytes kBinary = {0, 'P', 'K', 0, 255, 10};

// The package folder sits inside a larger folder that also holds a file outside it.
class FolderHelperTest : public ::testing::Test {
protected:
    FolderHelperTest() : helper(outer / "pkg") {
        outer.Write("secret.txt", std::string("outside"));
        outer.Write("pkg/a.txt", std::string("hello"));
        outer.Write("pkg/sub/b.bin", kBinary);
    }
    JavaValue Call(const std::string& method, std::vector<JavaValue> args) {
        return helper.CallStatic(kAndroidHelperClass, method, args);
    }
    JavaValue Call(const std::string& method, const std::string& path) { return Call(method, {JavaValue(path)}); }

    TempDir outer;
    FolderAssetHelper helper;
};

}  // namespace

TEST_F(FolderHelperTest, ServesTheThreeMethods) {
    LogCapture cap;
    EXPECT_EQ(Call("getAssetBytes", "sub/b.bin"), JavaValue(kBinary));
    EXPECT_EQ(Call("getAssetString", "a.txt"), JavaValue(std::string("hello")));
    EXPECT_EQ(Call("isAssetExists", "a.txt"), JavaValue(true));
    // Paths that stay inside after normalising are fine.
    EXPECT_EQ(Call("getAssetString", "sub/../a.txt"), JavaValue(std::string("hello")));
    EXPECT_EQ(Call("getAssetString", "./sub//../a.txt"), JavaValue(std::string("hello")));
    // Missing assets and folders are ordinary answers, not errors.
    EXPECT_EQ(Call("isAssetExists", "missing.txt"), JavaValue(false));
    EXPECT_EQ(Call("isAssetExists", "sub"), JavaValue(false));
    EXPECT_EQ(Call("getAssetBytes", "missing.txt"), JavaValue());
    EXPECT_EQ(Call("getAssetString", "sub"), JavaValue());
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(FolderHelperTest, RefusesPathsThatLeaveTheFolder) {
    const std::string paths[] = {"../secret.txt", "sub/../../secret.txt", "a/b/../../../secret.txt", "/etc/hostname",
                                 outer / "secret.txt"};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        LogCapture cap;
        EXPECT_EQ(Call("getAssetBytes", path), JavaValue());
        EXPECT_EQ(Call("getAssetString", path), JavaValue());
        EXPECT_EQ(Call("isAssetExists", path), JavaValue(false));
        EXPECT_EQ(cap.Count(LogLevel::Warning, "leaves the package folder"), 3u);
    }
}

TEST_F(FolderHelperTest, WrongArgumentsOrUnknownMethodsAreErrors) {
    const std::vector<JavaValue> badArgs[] = {
        {},
        {JavaValue(std::string("a.txt")), JavaValue(std::string("a.txt"))},
        {JavaValue(int32_t{3})},
        {JavaValue(Bytes{'a'})},
        {JavaValue()},
    };
    for (const auto& args : badArgs) {
        SCOPED_TRACE(args.size());
        LogCapture cap;
        EXPECT_EQ(Call("isAssetExists", args), JavaValue());
        EXPECT_EQ(cap.Count(LogLevel::Error, "isAssetExists"), 1u);
    }

    LogCapture cap;
    EXPECT_EQ(helper.CallStatic("com.other.Helper", "getAssetBytes", {JavaValue(std::string("a.txt"))}), JavaValue());
    EXPECT_EQ(Call("getAssetFile", "a.txt"), JavaValue());
    EXPECT_EQ(cap.Count(LogLevel::Error, "java method not found: com.other.Helper.getAssetBytes"), 1u);
    EXPECT_EQ(
        cap.Count(LogLevel::Error, std::string("java method not found: ") + kAndroidHelperClass + ".getAssetFile"), 1u);
    EXPECT_EQ(helper.GetStaticField(kAndroidHelperClass, "VERSION"), JavaValue());
    EXPECT_EQ(cap.Count(LogLevel::Error, "VERSION"), 1u);
}

TEST(JavaBridgeCurrent, DefaultsToThePackageFolderAndCanBeReplaced) {
    kelm::test::StoreFolders folders;
    folders.app.Write("x.txt", std::string("from app"));
    auto ask = [] {
        return JavaBridge::Current().CallStatic(kAndroidHelperClass, "getAssetString",
                                                {JavaValue(std::string("x.txt"))});
    };
    EXPECT_EQ(ask(), JavaValue(std::string("from app")));

    auto fake = std::make_shared<RecordingJavaBridge>();
    JavaBridge::SetCurrent(fake);
    EXPECT_EQ(&JavaBridge::Current(), fake.get());
    EXPECT_EQ(ask(), JavaValue());
    EXPECT_EQ(fake->calls().size(), 1u);

    JavaBridge::SetCurrent(nullptr);
    EXPECT_EQ(ask(), JavaValue(std::string("from app")));

    // The default follows the package folder as it is set, not as it was at first use.
    TempDir other;
    other.Write("x.txt", std::string("moved"));
    Application::SetStreamingAssetsPath(other.path());
    EXPECT_EQ(ask(), JavaValue(std::string("moved")));
}

TEST(RecordingJavaBridgeTest, RecordsCallsAndAnswersFromItsTables) {
    RecordingJavaBridge bridge;
    LogCapture cap;
    EXPECT_EQ(bridge.CallStatic("a.B", "m", {JavaValue(int32_t{1})}), JavaValue());

    bridge.SetResult("a.B", "m", JavaValue(int64_t{42}));
    EXPECT_EQ(bridge.CallStatic("a.B", "m", {}), JavaValue(int64_t{42}));

    std::vector<JavaValue> seen;
    bridge.SetHandler("a.B", "m", [&](const std::vector<JavaValue>& args) {
        seen = args;
        return JavaValue(std::string("handled"));
    });
    EXPECT_EQ(bridge.CallStatic("a.B", "m", {JavaValue(true), JavaValue(2.5)}), JavaValue(std::string("handled")));
    EXPECT_EQ(seen, (std::vector<JavaValue>{JavaValue(true), JavaValue(2.5)}));
    EXPECT_EQ(bridge.CallStatic("a.B", "other", {}), JavaValue());

    ASSERT_EQ(bridge.calls().size(), 4u);
    EXPECT_EQ(bridge.calls()[0].className, "a.B");
    EXPECT_EQ(bridge.calls()[0].method, "m");
    EXPECT_EQ(bridge.calls()[0].args, std::vector<JavaValue>{JavaValue(int32_t{1})});
    EXPECT_EQ(bridge.calls()[3].method, "other");

    bridge.SetResult("a.B", "FIELD", JavaValue(int32_t{7}));
    EXPECT_EQ(bridge.GetStaticField("a.B", "FIELD"), JavaValue(int32_t{7}));
    EXPECT_EQ(bridge.GetStaticField("a.B", "NONE"), JavaValue());
    EXPECT_TRUE(cap.Lines().empty());
}
