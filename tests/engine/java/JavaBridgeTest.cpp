/*
 * These tests check two implementations of one Java bridge interface. One answers the Android
 * asset helper's methods from a plain folder, refuses paths that lead out of it, and reports
 * misuse as exceptions carrying Java class names. The other records calls and answers from tables
 * that the test fills. The bridge in use is shared by the process: it can be replaced, and setting
 * null brings back the folder-based default.
 */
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

// Holds zero bytes and a 255, so code that stops at a zero or treats the data as text would change
// it.
const Bytes kBinary = {0, 'P', 'K', 0, 255, 10};

// The package folder sits inside a larger folder that also holds a file outside it.
class FolderHelperTest : public ::testing::Test {
protected:
    // The helper is built before the files are written, so it has to look at the folder when it is
    // called and not when it is constructed.
    FolderHelperTest() : helper(outer / "pkg") {
        outer.Write("secret.txt", std::string("outside"));
        outer.Write("pkg/a.txt", std::string("hello"));
        outer.Write("pkg/sub/b.bin", kBinary);
    }
    JavaValue Call(const std::string& method, std::vector<JavaValue> args) {
        return helper.CallStatic(kAndroidHelperClass, method, args);
    }
    JavaValue Call(const std::string& method, const std::string& path) { return Call(method, {JavaValue(path)}); }

    // Must stay declared before helper: members are built in this order, and helper's initialiser
    // uses outer's path.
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
    // The "." and the doubled slash drop out and "sub/.." cancels, which leaves a.txt.
    EXPECT_EQ(Call("getAssetString", "./sub//../a.txt"), JavaValue(std::string("hello")));
    // Missing assets and folders are ordinary answers, not errors.
    EXPECT_EQ(Call("isAssetExists", "missing.txt"), JavaValue(false));
    // A folder that exists is still not an asset; the answer is true for files alone.
    EXPECT_EQ(Call("isAssetExists", "sub"), JavaValue(false));
    EXPECT_EQ(Call("getAssetBytes", "missing.txt"), JavaValue());
    EXPECT_EQ(Call("getAssetString", "sub"), JavaValue());
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(FolderHelperTest, RefusesPathsThatLeaveTheFolder) {
    // The third path goes down two levels and up three, ending beside the package folder, though
    // neither a nor b exists. secret.txt is really there, so a path that got through would return
    // "outside" and not an empty value.
    const std::string paths[] = {"../secret.txt", "sub/../../secret.txt", "a/b/../../../secret.txt", "/etc/hostname",
                                 outer / "secret.txt"};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        LogCapture cap;
        EXPECT_EQ(Call("getAssetBytes", path), JavaValue());
        EXPECT_EQ(Call("getAssetString", path), JavaValue());
        EXPECT_EQ(Call("isAssetExists", path), JavaValue(false));
        // One warning for each of the three calls. This is what tells a refusal from a missing
        // asset, which gives the same answers but logs nothing.
        EXPECT_EQ(cap.Count(LogLevel::Warning, "leaves the package folder"), 3u);
    }
}

TEST_F(FolderHelperTest, WrongArgumentsOrUnknownMembersThrowAsJavaWould) {
    // No argument, one too many, and three of the wrong type, including an empty value. Java finds
    // a method by name and parameter types together, so each of these counts as a method that does
    // not exist.
    const std::vector<JavaValue> badArgs[] = {
        {},
        {JavaValue(std::string("a.txt")), JavaValue(std::string("a.txt"))},
        {JavaValue(int32_t{3})},
        {JavaValue(Bytes{'a'})},
        {JavaValue()},
    };
    for (const auto& args : badArgs) {
        SCOPED_TRACE(args.size());
        try {
            Call("isAssetExists", args);
            // ADD_FAILURE records the failure and carries on, so the remaining argument lists are
            // still tried.
            ADD_FAILURE() << "no exception";
        } catch (const JavaException& e) {
            EXPECT_EQ(e.javaClass(), "java.lang.NoSuchMethodError");
            EXPECT_NE(e.javaMessage().find("isAssetExists"), std::string::npos);
        }
    }
    // Turns the outcome of a call into text, so a call that does not throw shows up as "no
    // exception" in the failed comparison.
    auto javaClassOf = [](auto&& call) {
        try {
            call();
        } catch (const JavaException& e) {
            return e.javaClass();
        }
        return std::string("no exception");
    };
    // The method name is a valid one; it is the class that is unknown.
    EXPECT_EQ(
        javaClassOf([&] { helper.CallStatic("com.other.Helper", "getAssetBytes", {JavaValue(std::string("a"))}); }),
        "java.lang.NoSuchMethodError");
    EXPECT_EQ(javaClassOf([&] { Call("getAssetFile", "a.txt"); }), "java.lang.NoSuchMethodError");
    EXPECT_EQ(javaClassOf([&] { helper.GetStaticField(kAndroidHelperClass, "VERSION"); }),
              "java.lang.NoSuchFieldError");
    // No Java runtime here: instance calls, objects and proxies are refused as unsupported,
    // and a call on null is Java's null pointer error.
    EXPECT_EQ(javaClassOf([&] { helper.NewObject("java.util.HashMap", {}); }),
              "java.lang.UnsupportedOperationException");
    EXPECT_EQ(javaClassOf([&] { helper.Call(nullptr, "size", {}); }), "java.lang.NullPointerException");
}

TEST_F(FolderHelperTest, ThePlayerHasNoActivity) {
    LogCapture cap;
    ASSERT_TRUE(helper.FindClass(kPlayerClass));
    // The class is known and the field can be read, but its value is empty. That is a normal
    // answer, while an unknown class throws.
    EXPECT_EQ(helper.GetStaticField(kPlayerClass, kCurrentActivityField), JavaValue());
    EXPECT_THROW(helper.FindClass("com.other.Player"), JavaException);
    EXPECT_TRUE(cap.Lines().empty());
}

TEST(JavaBridgeCurrent, DefaultsToThePackageFolderAndCanBeReplaced) {
    kelm::test::StoreFolders folders;
    folders.app.Write("x.txt", std::string("from app"));
    // Asks Current() afresh on each call, so it sees every replacement made below.
    auto ask = [] {
        return JavaBridge::Current().CallStatic(kAndroidHelperClass, "getAssetString",
                                                {JavaValue(std::string("x.txt"))});
    };
    EXPECT_EQ(ask(), JavaValue(std::string("from app")));

    auto fake = std::make_shared<RecordingJavaBridge>();
    JavaBridge::SetCurrent(fake);
    // Comparing addresses shows that the installed object itself is used, not a copy.
    EXPECT_EQ(&JavaBridge::Current(), fake.get());
    // The fake has been given no answer for this method, so it returns an empty value but still
    // records the call.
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
    // Answers are stored by class and method name, so the same result is given whatever arguments
    // are passed.
    EXPECT_EQ(bridge.CallStatic("a.B", "m", {}), JavaValue(int64_t{42}));

    std::vector<JavaValue> seen;
    // A handler wins over the fixed result of 42 set for the same method. It fills seen by
    // reference, so it may be called only while seen exists.
    bridge.SetHandler("a.B", "m", [&](const std::vector<JavaValue>& args) {
        seen = args;
        return JavaValue(std::string("handled"));
    });
    EXPECT_EQ(bridge.CallStatic("a.B", "m", {JavaValue(true), JavaValue(2.5)}), JavaValue(std::string("handled")));
    EXPECT_EQ(seen, (std::vector<JavaValue>{JavaValue(true), JavaValue(2.5)}));
    EXPECT_EQ(bridge.CallStatic("a.B", "other", {}), JavaValue());

    // Calls are recorded in order whether or not an answer was set: three of "m" and one of
    // "other". ASSERT stops the test before the indexing below could run past the end.
    ASSERT_EQ(bridge.calls().size(), 4u);
    EXPECT_EQ(bridge.calls()[0].className, "a.B");
    EXPECT_EQ(bridge.calls()[0].method, "m");
    EXPECT_EQ(bridge.calls()[0].args, std::vector<JavaValue>{JavaValue(int32_t{1})});
    EXPECT_EQ(bridge.calls()[3].method, "other");

    // Fields are answered from the same SetResult table as methods.
    bridge.SetResult("a.B", "FIELD", JavaValue(int32_t{7}));
    EXPECT_EQ(bridge.GetStaticField("a.B", "FIELD"), JavaValue(int32_t{7}));
    EXPECT_EQ(bridge.GetStaticField("a.B", "NONE"), JavaValue());
    EXPECT_TRUE(cap.Lines().empty());
}

TEST(RecordingJavaBridgeTest, ObjectsRecordTheirCallsAndProxiesReachTheirHandler) {
    RecordingJavaBridge bridge;
    JavaObject map = bridge.NewObject("java.util.HashMap", {});
    ASSERT_TRUE(map);
    EXPECT_EQ(map->className(), "java.util.HashMap");
    // Calls on an object are answered under its class name, so one entry serves each object of
    // that class.
    bridge.SetResult("java.util.HashMap", "size", JavaValue(int32_t{1}));
    EXPECT_EQ(bridge.Call(map, "size", {}), JavaValue(int32_t{1}));
    ASSERT_EQ(bridge.CallsTo("size").size(), 1u);
    EXPECT_EQ(bridge.CallsTo("size")[0].target, map);
    // Creating the object is recorded as well, under "<init>", the JVM's name for a constructor.
    EXPECT_EQ(bridge.CallsTo("<init>").size(), 1u);
    EXPECT_THROW(bridge.Call(nullptr, "size", {}), JavaException);

    JavaObject proxy =
        bridge.CreateProxy("a.Listener", [](const std::string& method, const std::vector<JavaValue>& args) {
            // Both at() and std::get throw if the argument is missing or is not an int32_t, so a
            // call that arrives wrongly cannot pass unnoticed.
            return JavaValue(method + ":" + std::to_string(std::get<int32_t>(args.at(0))));
        });
    EXPECT_EQ(bridge.InvokeProxy(proxy, "onCount", {JavaValue(int32_t{3})}), JavaValue(std::string("onCount:3")));
    // map is an ordinary object with no handler behind it, so it cannot be invoked as a proxy.
    EXPECT_THROW(bridge.InvokeProxy(map, "onCount", {}), JavaException);
}
