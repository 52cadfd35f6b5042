// The SDK manager: its creation steps, the calls Lua makes, the callbacks from Java that
// become Lua events, and what its log lines keep out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/device/SystemInfo.h"
#include "platform/PlatformTest.h"
#include "platform/SupportChatBridge.h"
#include "platform/TovarekSDK.h"
#include "platform/TovarekSDKListener.h"
#include "support/LogCapture.h"

using namespace kelm;
using engine::JavaException;
using engine::JavaValue;
using engine::LogLevel;
using engine::NotificationService;
using platform::KelmNotification;
using platform::SdkMgr;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Adds a record of Lua events to the platform fixture. Listen makes Lua note each event in the
// global list seen, and Seen brings that list back to C++ in the order of delivery.
class SdkMgrTest : public test::PlatformTest {
protected:
    // Registers a Lua function under the event that appends its arguments to `seen`.
    void Listen(const std::string& event) {
        // An event X raised with the single argument 'a' is stored as "X:1:a", so the number shows
        // whether the argument count was right. The list is created once, so several Listen calls
        // share it.
        Run("seen = seen or {}; LuaEventRegistry.AddEvent('" + event +
            "', function(...) local a = {...}; seen[#seen + 1] = '" + event + ":' .. #a .. ':' .. tostring(a[1]) end)");
    }
    std::vector<std::string> Seen() {
        auto r = Run("local out = {}; for i, v in ipairs(seen or {}) do out[i] = v end; return table.concat(out, ';')");
        std::string all = r.at(0).AsString();
        std::vector<std::string> out;
        size_t start = 0;
        // For "a;b" the pieces end at 1 and 3, and start then becomes 4, past the size of 3, which
        // ends the loop. An empty string skips the loop, so no events gives no entries instead of
        // one blank entry. An argument containing ';' would be split.
        while (!all.empty() && start <= all.size()) {
            size_t end = all.find(';', start);
            if (end == std::string::npos) end = all.size();
            out.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }
};

}  // namespace

TEST_F(SdkMgrTest, CreationRegistersTheListenerAndChannelThenInitialisesByStage) {
    const struct {
        const char* stage;
        bool debug;
    } cases[] = {{"formal", false}, {"dev", true}, {"formal\n", true}};  // the stage is compared untrimmed
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        // Drops the calls recorded in the previous round, since the expected list below covers one
        // creation only.
        bridge->ClearCalls();
        core::BuildStage::set_stage(c.stage);
        engine::SystemInfo::Values().systemLanguage = engine::SystemLanguage::ChineseSimplified;
        test::LogCapture cap;
        SdkMgr* mgr = CreateManager();
        EXPECT_EQ(SdkMgr::ins.Get(), mgr);
        EXPECT_EQ(SdkMgr::curAct, activity);
        ASSERT_NE(SdkMgr::chatBridgeIns, nullptr);
        EXPECT_EQ(SdkMgr::tovarekSDKInstance, &platform::TovarekSDK::GetInstance());
        EXPECT_FALSE(SdkMgr::SDKInitSuccess);
        // The whole list is compared, so order counts: the listener is named before anything is
        // requested, and requestDebug comes before requestInit. Stage "formal" gives two calls,
        // the other two stages give three.
        std::vector<std::string> expected = {"setListenerObjectName(\"game_firstscene_go\")"};
        if (c.debug) expected.push_back("requestDebug(true)");
        expected.push_back("requestInit(10000, 1, \"cn\", \"\", true)");
        EXPECT_EQ(ActivityCalls(), expected);
        EXPECT_EQ(cap.Count(LogLevel::Info, "Device language: cn"), 1u);
        const auto* channel = NotificationService::FindChannel("channel_id");
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->name, "Default Channel");
        EXPECT_EQ(channel->description, "Generic notifications");
        EXPECT_EQ(channel->importance, 3);
        EXPECT_FALSE(channel->canShowBadge || channel->enableLights || channel->enableVibration);
        // Destroying the object at once frees its name and clears the manager's static references,
        // so the next round starts without a manager.
        engine::DestroyImmediate(mgr->gameObject());
    }
    engine::SystemInfo::Reset();
}

TEST_F(SdkMgrTest, WithoutAnActivityTheCreationLogsItsErrorsAndTheComponentStays) {
    // A default JavaValue stands for a null activity. ResetInstance comes after it, so the SDK
    // instance is created anew with the null activity already in place.
    bridge->SetResult(engine::kPlayerClass, engine::kCurrentActivityField, JavaValue());
    platform::TovarekSDKAndroid::ResetInstance();
    test::LogCapture cap;
    SdkMgr* mgr = CreateManager();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(SdkMgr::ins.Get(), mgr);
    EXPECT_EQ(cap.Count(LogLevel::Error, "setListener error, current activity is null"), 1u);
    // The failed requestInit is logged instead of thrown out of AddComponent, so the caller still
    // gets its component.
    EXPECT_EQ(cap.Count(LogLevel::Error, "java.lang.NullPointerException: cannot use requestInit on a null object"),
              1u);
    EXPECT_NE(NotificationService::FindChannel("channel_id"), nullptr);  // the steps before it ran
    EXPECT_NE(SdkMgr::chatBridgeIns, nullptr);
    EXPECT_TRUE(bridge->CallsTo("requestInit").empty());
}

TEST_F(SdkMgrTest, ARestartRerunsTheCreationAndTheDestroyedManagerLetsItsReferencesGo) {
    SdkMgr* first = CreateManager();
    engine::GameObject* boot = first->gameObject();
    engine::DestroyImmediate(boot);
    EXPECT_EQ(SdkMgr::ins.Get(), nullptr);  // a handle: it reads null, never a dangling component
    EXPECT_EQ(SdkMgr::curAct, nullptr);
    EXPECT_EQ(SdkMgr::androidJavaClass, nullptr);
    EXPECT_EQ(SdkMgr::chatBridgeIns, nullptr);

    // The object name is free again after the destroy. The bridge's calls are not cleared in
    // between, so each total of 2 below means one call per creation.
    SdkMgr* second = CreateManager();
    EXPECT_EQ(SdkMgr::ins.Get(), second);
    EXPECT_EQ(bridge->CallsTo("setListenerObjectName").size(), 2u);
    EXPECT_EQ(bridge->CallsTo("requestInit").size(), 2u);
    EXPECT_EQ(NotificationService::ChannelRegistrations(), 2u);
}

TEST_F(SdkMgrTest, CallSdkAndAvailableMemoryNeverFail) {
    CreateManager();
    bridge->ClearCalls();
    // The last argument decides whether the parameter is passed: with true 'ignored' is left out
    // and openReview gets no argument, with false 'one' is handed over.
    Run("SdkMgr.CallSdk('openReview', 'ignored', true); SdkMgr.CallSdk('openReview', 'one', false)");
    EXPECT_THAT(ActivityCalls(), ElementsAre("openReview()", "openReview(\"one\")"));

    // The exception text repeats the argument on purpose: a log line that printed the exception's
    // message would reveal order-42 and fail the check below.
    bridge->SetHandler(kActivityClass, "missingMethod", [](const std::vector<JavaValue>&) -> JavaValue {
        throw JavaException("java.lang.NoSuchMethodError", "no method missingMethod(String) order-42");
    });
    bridge->SetResult(kActivityClass, "getAvailableMemory", JavaValue(std::string("512MB")));
    test::LogCapture cap;
    // Both calls share one chunk, so the memory value can only come back if CallSdk swallowed the
    // Java exception.
    auto r = Run("SdkMgr.CallSdk('missingMethod', 'order-42', false); return SdkMgr.getAvailableMemory()");
    EXPECT_EQ(r.at(0).AsString(), "512MB");
    EXPECT_EQ(cap.Count(LogLevel::Error, "=CallSdk=ErrormissingMethod"), 1u);
    EXPECT_FALSE(cap.Contains("order-42"));  // the argument never reaches the log

    bridge->SetHandler(kActivityClass, "getAvailableMemory", [](const std::vector<JavaValue>&) -> JavaValue {
        throw JavaException("java.lang.IllegalStateException", "no memory info");
    });
    // When Java throws, the caller gets the placeholder "--" instead of an error.
    EXPECT_EQ(Run("return SdkMgr.getAvailableMemory()").at(0).AsString(), "--");
    EXPECT_EQ(cap.Count(LogLevel::Error, "=getAvailableMemory=Error"), 1u);
}

TEST_F(SdkMgrTest, OperationsLuaCallsReachTheirServices) {
    CreateManager();
    bridge->ClearCalls();
    test::LogCapture cap;
    Run("SdkMgr.CrashReportSetUserId('uid-7'); SdkMgr.OpenBrowser('https://example.org/help');"
        "SdkMgr.fbShareLink('title', 'https://example.org/x'); SdkMgr.ShowAd('slot-1');"
        "SdkMgr.openMDA('u', 'p', true); SdkMgr.ShowDebuggerView(); SdkMgr.InitAdSDK('formal', 'slots');"
        "SdkMgr.InitAdSDK('dev', 'slots'); SdkMgr.InitChatSDK('dev'); SdkMgr.SDKInitFailMsg = 'x'; SdkMgr.Init()");
    EXPECT_EQ(engine::CrashReporter::userId(), "uid-7");
    EXPECT_THAT(engine::Application::openedURLs(), ElementsAre("https://example.org/help"));
    // ElementsAre checks order and completeness, so the crash reporter, browser, InitChatSDK and
    // Init calls make no call on the activity. ShowAd arrives under the name "show". InitAdSDK
    // passes 10000 for both stages, but 'dev' switches debugging on first.
    EXPECT_THAT(ActivityCalls(),
                ElementsAre("fbShareLink(\"title\", \"https://example.org/x\")", "show(\"slot-1\")",
                            "openMDA(\"u\", \"p\", true)", "showDebugger()", "initAdSDK(10000, \"slots\")",
                            "requestDebug(true)", "initAdSDK(10000, \"slots\")"));
    EXPECT_EQ(cap.Count(LogLevel::Info, "3。打开广告，：slot-1"), 1u);
    // The message was set to 'x' just before Init, so this shows that Init resets it.
    EXPECT_EQ(SdkMgr::SDKInitFailMsg, "");
    EXPECT_FALSE(cap.Contains("uid-7"));

    // Errors of the Java side reach Lua for the operations that do not catch.
    bridge->SetHandler(kActivityClass, "fbShareLink", [](const std::vector<JavaValue>&) -> JavaValue {
        throw JavaException("java.lang.IllegalStateException", "no share dialog");
    });
    EXPECT_THROW(Run("SdkMgr.fbShareLink('t', 'u')"), engine::lua::LuaException);
}

TEST_F(SdkMgrTest, CallbacksFromJavaBecomeLuaEventsInTheNextFrame) {
    CreateManager();
    const struct {
        const char* method;
        const char* event;
    } routes[] = {
        {"BrixNativeBack", "BrixNativeBack"},    {"SelectPictureResult", "SelectPictureResult"},
        {"SetDeviceToken", "SetDeviceToken"},    {"JavaCallLua", "SDK"},
        {"NotificationOnAction", "ClickNotify"}, {"OnSupportChatInitialized", "SupportChatInited"},
    };
    std::vector<std::string> expected;
    // Java addresses a callback by object name and method name, while Lua listens under an event
    // name that can differ: JavaCallLua arrives as SDK, so its entry is
    // "SDK:1:secret-JavaCallLua".
    for (const auto& r : routes) {
        Listen(r.event);
        engine::JavaMessages::Post("game_firstscene_go", r.method, std::string("secret-") + r.method);
        expected.push_back(std::string(r.event) + ":1:secret-" + r.method);
    }
    test::LogCapture cap;
    // One message names a method that does not exist and one an object that does not exist. Each
    // must be dropped with its own warning, without disturbing the six valid ones.
    engine::JavaMessages::Post("game_firstscene_go", "UnknownCallback", "secret-unknown");
    engine::JavaMessages::Post("no_such_object", "BrixNativeBack", "secret-absent");
    EXPECT_EQ(Seen(), std::vector<std::string>{});  // queued, not delivered yet
    Step();
    EXPECT_EQ(Seen(), expected);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "UnknownCallback to game_firstscene_go dropped"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "BrixNativeBack to no_such_object dropped"), 1u);
    // Only the length of the payload is logged: "secret-BrixNativeBack" has 7 + 14 = 21
    // characters.
    EXPECT_EQ(cap.Count(LogLevel::Info, "BrixNativeBack>>>>>>>>>> length:21"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Info, "===================NotificationOnAction  length:"), 1u);
    // Every payload starts with "secret", including those of the two dropped messages, so this one
    // search covers the info lines and the warnings alike.
    for (const auto& line : cap.Lines()) EXPECT_THAT(line.text, ::testing::Not(HasSubstr("secret"))) << line.text;
}

TEST_F(SdkMgrTest, ACallbackWithoutALuaFunctionOnlyWarns) {
    SdkMgr* mgr = CreateManager();
    test::LogCapture cap;
    // No function is registered yet, so the event is dropped with a warning and nothing is thrown.
    mgr->SelectPictureResult("picture");
    EXPECT_EQ(cap.Count(LogLevel::Warning, "=LuaEventRegistry=CallEvent=SelectPictureResult=Not Find="), 1u);
    Listen("SelectPictureResult");
    Run("SdkMgr.ins:SelectPictureResult('from lua')");
    // Only the second call shows up: the event raised before Listen was not kept for later
    // delivery. The second call also shows that Lua can reach the method through SdkMgr.ins.
    EXPECT_THAT(Seen(), ElementsAre("SelectPictureResult:1:from lua"));
}

TEST_F(SdkMgrTest, NotificationsAreScheduledReplacedAndCancelled) {
    CreateManager();
    test::LogCapture cap;
    Run("SdkMgr.SendNotify(7, 60, 'Title', 'Body', 'sub', 'sound', 'tap-data')");
    ASSERT_EQ(NotificationService::Scheduled().size(), 1u);
    // The checks on this entry all come before the next SendNotify for id 7, which replaces it.
    const auto& first = NotificationService::Scheduled()[0];
    EXPECT_EQ(first.channel, "channel_id");
    EXPECT_EQ(first.notification.title, "Title");
    EXPECT_EQ(first.notification.text, "Body");
    EXPECT_EQ(first.notification.smallIcon, "notify_icon_small");
    EXPECT_EQ(first.notification.largeIcon, "notify_icon_big");
    // The fixture sets the local time to 1'000'000, and the delay of 60 is added to it.
    EXPECT_EQ(first.notification.fireTime, 1'000'060);
    EXPECT_TRUE(first.notification.showInForeground);
    EXPECT_EQ(KelmNotification::idMap.at(7), first.id);
    // The log gives the length of the tap data, 8 for "tap-data", and never the text itself.
    EXPECT_EQ(cap.Count(LogLevel::Info, "SendNotify delay:60 info length:8"), 1u);
    EXPECT_FALSE(cap.Contains("tap-data"));

    // The same id again replaces the first: one id names one notification.
    Run("SdkMgr.SendNotify(7, 0, 'Again', 'Body', '', '', ''); SdkMgr.SendNotify(8, -5, 'Past', 'Body', '', '', '')");
    ASSERT_EQ(NotificationService::Scheduled().size(), 2u);
    EXPECT_EQ(NotificationService::Scheduled()[0].notification.title, "Again");
    EXPECT_EQ(NotificationService::Scheduled()[0].notification.fireTime, 1'000'000);
    // A negative delay is not raised to zero: 1'000'000 - 5 gives a time in the past, and the
    // notification is scheduled all the same.
    EXPECT_EQ(NotificationService::Scheduled()[1].notification.fireTime, 999'995);

    Run("SdkMgr.ClearAllNotify()");  // clears nothing
    EXPECT_EQ(NotificationService::Scheduled().size(), 2u);
    EXPECT_EQ(cap.Count(LogLevel::Info, "ClearAllNotify>>>>>>>>>>>>>>>>>>>>>"), 1u);

    // Earlier steps may have made cancel requests of their own, so only the difference is checked.
    const size_t requests = NotificationService::CancelRequests().size();
    Run("SdkMgr.StopNotify(7); SdkMgr.StopNotify(7); SdkMgr.StopNotify(99)");
    // StopNotify looks the id up in idMap and leaves the entry there, so a repeated stop for 7
    // sends a second request. 99 was never scheduled and has no entry, so it sends none.
    EXPECT_EQ(NotificationService::CancelRequests().size(), requests + 2);  // twice for 7, never for 99
    ASSERT_EQ(NotificationService::Scheduled().size(), 1u);
    EXPECT_EQ(NotificationService::Scheduled()[0].notification.title, "Past");
    EXPECT_TRUE(KelmNotification::idMap.count(7));  // the entry stays
}

TEST_F(SdkMgrTest, NotificationHelpers) {
    // Red, green and blue are packed from high to low: 18 * 65536 + 52 * 256 + 86 = 1193046. Alpha
    // is left out, as the next line shows with an alpha of 0.
    EXPECT_EQ(KelmNotification::ColorToInt({18, 52, 86, 255}), 1193046);
    EXPECT_EQ(KelmNotification::ColorToInt({255, 255, 255, 0}), 0xFFFFFF);
    engine::Application::SetIdentifier("com.example.game");
    EXPECT_EQ(KelmNotification::bundleIdentifier(), "com.example.game");
    // The identifier is static state, so it is set again to keep the test value from reaching
    // later tests.
    engine::Application::SetIdentifier("com.kelm.client");

    SdkMgr* mgr = CreateManager();
    // The action takes its target from the manager's game object, so a tap is routed by name to
    // NotificationOnAction. Without a manager, as for bare below, both optional fields stay unset.
    KelmNotification::Action tap("info", mgr);
    EXPECT_EQ(tap.Identifier, "info");
    EXPECT_EQ(tap.TargetObjectName, std::optional<std::string>("game_firstscene_go"));
    EXPECT_EQ(tap.HandlerMethod, std::optional<std::string>("NotificationOnAction"));
    KelmNotification::Action bare("info", nullptr);
    EXPECT_FALSE(bare.TargetObjectName || bare.HandlerMethod);
}

TEST_F(SdkMgrTest, SupportChatOperationsForwardAndCallNothingOnJava) {
    CreateManager();
    bridge->ClearCalls();
    test::LogCapture cap;
    // The first InitSupportChat has an empty list and is refused; the second has one id and is
    // accepted, hence a single failure line. SetUnreadMessageFetchUid is called both on the class
    // with an argument and on the instance without one, and both forms must resolve.
    Run("SdkMgr.InitSupportChat('key', 'domain', {}); SdkMgr.InitSupportChat('key', 'domain', {'app'});"
        "SdkMgr.SetUserInfo('{}'); SdkMgr.SetLanguage('en'); SdkMgr.ShowSupportChatOP('{}');"
        "SdkMgr.ShowConversation('{}'); SdkMgr.ShowFAQList('{}'); SdkMgr.ShowSingleFAQ('1', '{}');"
        "SdkMgr.ShowFAQSection('2', '{}'); SdkMgr.SetUnreadMessageFetchUid('whatever');"
        "SdkMgr.ins:SetUnreadMessageFetchUid()");
    EXPECT_EQ(cap.Count(LogLevel::Info, "InitSupportChat failed: the list of app ids is empty"), 1u);
    // This looks at all recorded calls, not just those on the activity, so a call on any other
    // Java class would fail it too.
    EXPECT_TRUE(bridge->calls().empty());

    SdkMgr::ins->OnSupportChatMessageArrived(3);
    EXPECT_EQ(Run("return SdkMgr.SupportChatMessageCount").at(0).AsInteger(), 3);
    // An event without a Lua function logs "Not Find", and none is registered here, so a count of
    // zero proves that the arrival only updates the counter.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "Not Find"), 0u);  // no event
}

TEST_F(SdkMgrTest, TheLuaSurface) {
    CreateManager();
    bridge->ClearCalls();
    bridge->SetResult(kActivityClass, "copy", JavaValue(true));
    // The chunk uses classes both as globals and through the tovareksdk table, so both ways of
    // naming them must work.
    auto r =
        Run("local sdk = SdkMgr.tovarekSDKInstance; sdk:Login('en', tovareksdk.TovarekSDK.GOOGLE, TovarekSDK.LOGIN);"
            "SdkMgr.SDKInitSuccess = true;"
            "return BrixEvent.PAYSUCCESS, tovareksdk.BrixEvent.INIT_CHATSDK_RESULT, TovarekSDK.RELEASE,"
            " SdkMgr.ins == SdkMgr.ins, sdk:GetSafeArea(), sdk:OpenUrl('x'), "
            "tovareksdk.TovarekSDKImp.getInstance():copyData('c')");
    EXPECT_EQ(r.at(0).AsString(), "onBrixPaySuccess");
    EXPECT_EQ(r.at(1).AsString(), "brixCustomerSdkInit");
    EXPECT_EQ(r.at(2).AsString(), "Release");
    EXPECT_TRUE(SdkMgr::SDKInitSuccess);
    EXPECT_EQ(r.at(4).AsString(), "");
    EXPECT_FALSE(r.at(5).AsBool());
    // The constants GOOGLE and LOGIN reach Java as "google" and 3. GetSafeArea and OpenUrl are
    // absent from the list, so they are answered without a call on the activity.
    EXPECT_THAT(ActivityCalls(), ElementsAre("requestLogin(\"en\", \"google\", 3)", "copy(\"c\")"));
    // PlatformTest's own SetUp and TearDown do not touch this static flag, and the creation test
    // expects it to be false, so it is put back here.
    SdkMgr::SDKInitSuccess = false;
}
