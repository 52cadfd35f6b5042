#pragma once
// The one component through which Lua reaches the platform services, and the receiver of
// the Java side's answers: each answer becomes a named Lua event. The start-up adds it to
// the boot object; its creation registers the listener, the notification channel and the
// support-chat bridge, then initialises the publisher SDK.
//
// Results, tokens and payloads that cross here are never logged: log lines give their
// length only.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/java/JavaBridge.h"
#include "engine/object/Ref.h"
#include "platform/SupportChatBridge.h"
#include "platform/TovarekSDKListener.h"

namespace kelm::platform {

class TovarekSDK;

class SdkMgr : public TovarekSDKListener {
    KELM_COMPONENT(SdkMgr, TovarekSDKListener)
public:
    // The component made last; reads null once it is destroyed.
    static engine::Ref<SdkMgr> ins;
    static bool SDKInitSuccess;
    static std::string SDKInitFailMsg;
    static TovarekSDK* tovarekSDKInstance;
    // Written by the chat SDK's thread.
    static std::atomic<int32_t> SupportChatMessageCount;
    static engine::JavaObject androidJavaClass;
    static engine::JavaObject curAct;
    static std::unique_ptr<SupportChatBridge> chatBridgeIns;

    void Awake() override;
    void OnDestroy() override;

    static void InitSDK(const std::string& stage, const std::string& ver);
    static void Init();
    static void InitAdSDK(const std::string& stage, const std::string& adUnitID);
    static void ShowDebuggerView();
    static void InitChatSDK(const std::string& stage);
    static void openMDA(const std::string& userProtocol, const std::string& privateProtocol, bool needSecondaryPopup);
    // Never fails: an error is logged.
    static void CallSdk(const std::string& funcName, const std::string& str, bool noParam);
    // "--" when the call fails.
    static std::string getAvailableMemory();
    static void CrashReportSetUserId(const std::string& uid);
    static void OpenBrowser(const std::string& url);
    static void fbShareLink(const std::string& title, const std::string& url);
    static void SendNotify(int32_t id, int32_t delay, const std::string& title, const std::string& content,
                           const std::string& subMsg, const std::string& soundName, const std::string& info);
    static void StopNotify(int32_t id);
    static void ClearAllNotify();
    // Never fails: an error (an empty list too) is logged.
    static void InitSupportChat(const std::string& appkey, const std::string& domain,
                                const std::vector<std::string>& appIds);
    static void SetUserInfo(const std::string& str);
    static void SetLanguage(const std::string& lan);
    static void SetUnreadMessageFetchUid(const std::string& str);
    static void ShowSupportChatOP(const std::string& jsonStr);
    static void ShowConversation(const std::string& jsonStr);
    static void ShowFAQList(const std::string& jsonStr);
    static void ShowSingleFAQ(const std::string& faqId, const std::string& jsonStr);
    static void ShowFAQSection(const std::string& sectionPublishId, const std::string& jsonStr);
    static void ShowAd(const std::string& adUnitID);

    // The Java side's callbacks, each firing its Lua event with the string.
    void BrixNativeBack(const std::string& result) override;
    void SelectPictureResult(const std::string& s);
    void SetDeviceToken(const std::string& token);
    void JavaCallLua(const std::string& jsonStr);
    void NotificationOnAction(const std::string& info);
    void OnSupportChatInitialized(const std::string& str);
    void OnSupportChatMessageArrived(int32_t msgCount);
    void SetUnreadMessageFetchUid();

    // Messages from Java: only the callbacks above, by name.
    bool ReceiveMessage(std::string_view method, const std::string& argument) override;

private:
    static TovarekSDK& Facade();
    static SupportChatBridge& Chat();
};

}  // namespace kelm::platform
