/*
 * Carries calls from static methods out to the publisher SDK facade, the Java activity, the
 * notification layer and the chat bridge, and carries Java's answers back as Lua events. Awake
 * fills the shared statics, so it has to run before calls that need the activity or the bridge.
 * Outbound calls that go through Facade work without a manager, while those that go through Chat
 * throw when no bridge exists. Inbound strings enter by ReceiveMessage, which picks a callback by
 * name, and the callback hands its string to Fire. The unread count takes a separate path: it is
 * stored in an atomic and fires no event.
 */
#include "platform/SdkMgr.h"

#include <map>
#include <stdexcept>

#include "core/Util.h"
#include "engine/device/Application.h"
#include "engine/device/CrashReporter.h"
#include "engine/device/SystemInfo.h"
#include "engine/log/Log.h"
#include "lua/LuaEventRegistry.h"
#include "platform/KelmNotification.h"
#include "platform/TovarekSDK.h"
#include "resources/ResMgr.h"

namespace kelm::platform {

using engine::JavaBridge;
using engine::JavaException;
using engine::JavaObject;
using engine::JavaValue;
using engine::Log;
using engine::lua::LuaValue;

engine::Ref<SdkMgr> SdkMgr::ins;
bool SdkMgr::SDKInitSuccess = false;
std::string SdkMgr::SDKInitFailMsg;
TovarekSDK* SdkMgr::tovarekSDKInstance = nullptr;
std::atomic<int32_t> SdkMgr::SupportChatMessageCount{0};
JavaObject SdkMgr::androidJavaClass;
JavaObject SdkMgr::curAct;
std::unique_ptr<SupportChatBridge> SdkMgr::chatBridgeIns;

namespace {

// What failed, without the message: Java messages may echo the arguments.
std::string Cause(const std::exception& e) {
    // The pointer form of dynamic_cast gives null for other exception types instead of throwing,
    // so those fall through to the plain word. A ClassCastException raised in getAvailableMemory
    // is logged as "(java.lang.ClassCastException)".
    if (const auto* j = dynamic_cast<const JavaException*>(&e)) return j->javaClass();
    return "error";
}

void Fire(const char* event, const std::string& argument) {
    lua::LuaEventRegistry::CallEvent(event, {LuaValue(argument)});
}

}  // namespace

void SdkMgr::Awake() {
    // A second manager takes this reference over from the first. OnDestroy compares against it to
    // decide whose references the statics hold.
    ins = engine::Ref<SdkMgr>(this);
    try {
        androidJavaClass = JavaBridge::Current().FindClass(engine::kPlayerClass);
        JavaValue activity = JavaBridge::Current().GetStaticField(engine::kPlayerClass, engine::kCurrentActivityField);
        // An answer that is not an object leaves the activity null without an exception, so both
        // outcomes need no separate handling.
        const JavaObject* o = std::get_if<JavaObject>(&activity);
        curAct = o ? *o : nullptr;
    } catch (const JavaException& e) {
        // Both are cleared together: the class may already have been found when reading the
        // activity field throws. Awake then carries on, and later calls on curAct run with a null
        // activity.
        androidJavaClass = nullptr;
        curAct = nullptr;
        Log::ErrorF("SdkMgr: cannot reach the Java player class: {0}", e.what());
    }
    tovarekSDKInstance = &TovarekSDK::GetInstance();
    // The listener is registered before InitSDK runs at the end of Awake, so the SDK already has a
    // receiver when initialisation begins.
    tovarekSDKInstance->SetListener(this);
    // These are statics and outlive a component, so a new manager clears what an earlier one left
    // behind.
    SDKInitSuccess = false;
    SDKInitFailMsg = "";
    KelmNotification::Init();
    // Assigning here destroys the bridge of an earlier manager, so a reference obtained from Chat
    // must not be kept across a new Awake.
    chatBridgeIns = std::make_unique<SupportChatBridge>();
    chatBridgeIns->SetCurAct(curAct);
    InitSDK(resources::ResMgr::GetBuildStage(), "");
}

void SdkMgr::OnDestroy() {
    // The Java references go with the component; a newer manager keeps its own.
    if (ins && ins.Get() != this) return;
    // Example: A awakes, then B. Destroying A returns above because ins is B; destroying B reaches
    // this point and clears the statics. From then on Chat throws, while Facade still works
    // because its instance lasts for the process.
    androidJavaClass = nullptr;
    curAct = nullptr;
    chatBridgeIns.reset();
}

// The pointer is null until the first Awake, so the fallback lets static calls made earlier reach
// the same single instance.
TovarekSDK& SdkMgr::Facade() { return tovarekSDKInstance ? *tovarekSDKInstance : TovarekSDK::GetInstance(); }

// Returns a reference, so absence has to be an exception. InitSupportChat catches it; the other
// forwarding methods let it reach their caller.
SupportChatBridge& SdkMgr::Chat() {
    if (!chatBridgeIns) {
        Log::Error("SdkMgr: no support-chat bridge: no SdkMgr has been created");
        throw std::runtime_error("SdkMgr: no support-chat bridge: no SdkMgr has been created");
    }
    return *chatBridgeIns;
}

void SdkMgr::InitSDK(const std::string& stage, const std::string& ver) {
    // Compared as is: a stage file ending in a line break is not "formal".
    if (stage != TovarekSDK::FORMAL) Facade().SetDebug(true);
    // The system language becomes a name first and then goes through lanFullToSimple; the result
    // is both logged and sent as the device language.
    const std::string code =
        core::Util::lanFullToSimple(engine::SystemInfo::LanguageName(engine::SystemInfo::systemLanguage()));
    Log::Info("Device language: " + code);
    // By the facade's parameters this is gameId 10000, channel 1, the language code, the resource
    // version and openV2 switched on. InitAdSDK sends the same game id, so the two have to change
    // together.
    Facade().InitSDK(10000, 1, code, ver, true);
}

// Clears the message alone; SDKInitSuccess keeps its value.
void SdkMgr::Init() { SDKInitFailMsg = ""; }

void SdkMgr::InitAdSDK(const std::string& stage, const std::string& adUnitID) {
    // Debug is switched on for other stages but not switched off for the formal one, which leaves
    // the layer's setting as it was.
    if (stage != TovarekSDK::FORMAL) Facade().SetDebug(true);
    Facade().InitAdSDK(10000, adUnitID);
}

void SdkMgr::ShowDebuggerView() { Facade().ShowDebuggerView(); }

// The chat SDK needs no set-up of its own yet, whatever the stage.
void SdkMgr::InitChatSDK(const std::string&) {}

void SdkMgr::openMDA(const std::string& userProtocol, const std::string& privateProtocol, bool needSecondaryPopup) {
    Facade().OpenMDA(userProtocol, privateProtocol, needSecondaryPopup);
}

void SdkMgr::CallSdk(const std::string& funcName, const std::string& str, bool noParam) {
    try {
        std::vector<JavaValue> args;
        // With noParam the Java method is called with no arguments and str is ignored. Without it,
        // str is passed even when empty, so the Java method must take one string.
        if (!noParam) args.emplace_back(str);
        JavaBridge::Current().Call(curAct, funcName, args);
    } catch (const std::exception& e) {
        // The function name is logged but not str, which may hold a payload; Cause keeps the
        // exception's message out for the same reason.
        Log::Error("=CallSdk=Error" + funcName + " (" + Cause(e) + ")");
    }
}

std::string SdkMgr::getAvailableMemory() {
    try {
        JavaValue v = JavaBridge::Current().Call(curAct, "getAvailableMemory", {});
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        if (std::holds_alternative<std::monostate>(v)) return "";
        // Thrown to land in the catch below, so an answer of the wrong type is logged and becomes
        // "--" like a failed call. An answer holding no value returned "" above instead.
        throw JavaException("java.lang.ClassCastException", "getAvailableMemory answered no String");
    } catch (const std::exception& e) {
        Log::Error("=getAvailableMemory=Error (" + Cause(e) + ")");
        return "--";
    }
}

void SdkMgr::CrashReportSetUserId(const std::string& uid) { engine::CrashReporter::SetUserId(uid); }

void SdkMgr::OpenBrowser(const std::string& url) { engine::Application::OpenURL(url); }

void SdkMgr::fbShareLink(const std::string& title, const std::string& url) {
    Log::Info("fbShareLink>>>>>>>>>>>>>>>>>>>>>");
    // Unlike CallSdk there is no catch here, so a Java failure reaches the caller.
    JavaBridge::Current().Call(curAct, "fbShareLink", {title, url});
}

void SdkMgr::SendNotify(int32_t id, int32_t delay, const std::string& title, const std::string& content,
                        const std::string& subMsg, const std::string& soundName, const std::string& info) {
    // The action pairs the payload with the current manager; ins.Get() is null when there is none,
    // and the notification is still sent.
    KelmNotification::Action action(info, ins.Get());
    Log::InfoF("SendNotify delay:{0} info length:{1}", delay, info.size());
    KelmNotification::SendNotification(id, delay, title, content, subMsg, soundName, action);
}

void SdkMgr::StopNotify(int32_t id) { KelmNotification::CancelNotification(id); }

void SdkMgr::ClearAllNotify() {
    Log::Info("ClearAllNotify>>>>>>>>>>>>>>>>>>>>>");
    KelmNotification::ClearNotifications();
}

void SdkMgr::InitSupportChat(const std::string& appkey, const std::string& domain,
                             const std::vector<std::string>& appIds) {
    try {
        // Tested before the index below, since reading element 0 of an empty vector is undefined.
        // Of several ids just the first is used: {"a", "b"} initialises with "a". A missing bridge
        // also ends in this catch.
        if (appIds.empty()) throw std::out_of_range("the list of app ids is empty");
        Chat().Init(appkey, domain, appIds[0]);
    } catch (const std::exception& e) {
        Log::Info(std::string("InitSupportChat failed: ") + e.what());
    }
}

void SdkMgr::SetUserInfo(const std::string& str) { Chat().SetUserInfo(str); }
void SdkMgr::SetLanguage(const std::string& lan) { Chat().SetLanguage(lan); }

void SdkMgr::SetUnreadMessageFetchUid(const std::string&) {
    // The string argument is unused. This static overload finds the live manager and calls the
    // member overload without parameters, which does the work.
    SdkMgr* mgr = ins.Get();
    if (!mgr) {
        Log::Error("SdkMgr.SetUnreadMessageFetchUid: SdkMgr.ins is null");
        throw std::runtime_error("SdkMgr.SetUnreadMessageFetchUid: SdkMgr.ins is null");
    }
    mgr->SetUnreadMessageFetchUid();
}

void SdkMgr::ShowSupportChatOP(const std::string& jsonStr) { Chat().ShowSupportChatOP(jsonStr); }
void SdkMgr::ShowConversation(const std::string& jsonStr) { Chat().ShowConversation(jsonStr); }
void SdkMgr::ShowFAQList(const std::string& jsonStr) { Chat().ShowFAQList(jsonStr); }
void SdkMgr::ShowSingleFAQ(const std::string& faqId, const std::string& jsonStr) {
    Chat().ShowSingleFAQ(faqId, jsonStr);
}
void SdkMgr::ShowFAQSection(const std::string& sectionPublishId, const std::string& jsonStr) {
    Chat().ShowFAQSection(sectionPublishId, jsonStr);
}

void SdkMgr::ShowAd(const std::string& adUnitID) {
    Log::Info("3。打开广告，：" + adUnitID);
    Facade().ShowAd(adUnitID);
}

// Reachable by two routes: as the listener's override and by name through ReceiveMessage. Both
// fire the same event.
void SdkMgr::BrixNativeBack(const std::string& result) {
    Log::InfoF("BrixNativeBack>>>>>>>>>> length:{0}", result.size());
    Fire("BrixNativeBack", result);
}

void SdkMgr::SelectPictureResult(const std::string& s) { Fire("SelectPictureResult", s); }

void SdkMgr::SetDeviceToken(const std::string& token) { Fire("SetDeviceToken", token); }

void SdkMgr::JavaCallLua(const std::string& jsonStr) {
    Log::InfoF("JavaCallLua>>>>>>>>>> length:{0}", jsonStr.size());
    // The Lua event is "SDK", not the method's name. NotificationOnAction and
    // OnSupportChatInitialized likewise fire "ClickNotify" and "SupportChatInited", so Lua must
    // subscribe to the event names while Java uses the method names.
    Fire("SDK", jsonStr);
}

void SdkMgr::NotificationOnAction(const std::string& info) {
    Log::InfoF("===================NotificationOnAction  length:{0}", info.size());
    Fire("ClickNotify", info);
}

void SdkMgr::OnSupportChatInitialized(const std::string& str) {
    Log::InfoF("OnSupportChatInitialized>>>>>>>>>> length:{0}", str.size());
    Fire("SupportChatInited", str);
}

// The new count replaces the old one: 3 followed by 5 leaves 5, not 8.
void SdkMgr::OnSupportChatMessageArrived(int32_t msgCount) { SupportChatMessageCount.store(msgCount); }

void SdkMgr::SetUnreadMessageFetchUid() {
    // The chat SDK reports on a thread of its own: the callback touches only the count,
    // never this component, which may be gone by then.
    Chat().StartUnreadMessageCountPolling([](int32_t msgCount) { SupportChatMessageCount.store(msgCount); });
}

bool SdkMgr::ReceiveMessage(std::string_view method, const std::string& argument) {
    using Callback = void (SdkMgr::*)(const std::string&);
    // Built once on the first call; the string_view keys point at literals, which live as long as
    // the process. Matching is exact and case-sensitive. A new callback needs an entry here and
    // the single-string signature, which is why the integer count callback is not listed.
    static const std::map<std::string_view, Callback> inbound = {
        {"BrixNativeBack", &SdkMgr::BrixNativeBack},
        {"SelectPictureResult", &SdkMgr::SelectPictureResult},
        {"SetDeviceToken", &SdkMgr::SetDeviceToken},
        {"JavaCallLua", &SdkMgr::JavaCallLua},
        {"NotificationOnAction", &SdkMgr::NotificationOnAction},
        {"OnSupportChatInitialized", &SdkMgr::OnSupportChatInitialized},
    };
    auto it = inbound.find(method);
    // An unknown name fires nothing and is reported to the caller by false.
    if (it == inbound.end()) return false;
    (this->*(it->second))(argument);
    return true;
}

}  // namespace kelm::platform
