#pragma once
// The host side of the customer-support chat SDK. The chat operations call nothing yet;
// the map conversion, the conversation configuration and the unread-count proxy work, for
// a bridge that talks to the SDK.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/java/JavaBridge.h"
#include "platform/ISupportChat.h"

namespace kelm::platform {

struct SupportChatMap;
// A value of a chat configuration map; customMap takes strings, string lists and maps.
using SupportChatValue = std::variant<std::monostate, std::string, std::vector<std::string>,
                                      std::shared_ptr<SupportChatMap>, int64_t, double, bool>;
// String keys in their order of insertion, the order Java receives them in.
struct SupportChatMap {
    std::vector<std::pair<std::string, SupportChatValue>> entries;
};

class SupportChatBridge : public ISupportChat {
public:
    // The chat SDK's Java classes.
    static constexpr const char* kConfigBuilderClass = "com.kelm.supportchat.ConversationConfigBuilder";
    static constexpr const char* kUnreadListenerInterface = "com.kelm.supportchat.UnreadMessageListener";

    // The Java proxy for the chat SDK's unread-count callback; the SDK may call it on any thread.
    class ListenerAdapter {
    public:
        explicit ListenerAdapter(UnreadCountCallback callback);
        void onMessageCountArrived(int32_t msgCount);
        const engine::JavaObject& proxy() const { return proxy_; }
        UnreadCountCallback msgCountCallback;

    private:
        engine::JavaObject proxy_;
    };

    void SetCurAct(const engine::JavaObject& curAct);
    void Init(const std::string& appKey, const std::string& domain, const std::string& appId) override;
    void ShowSupportChatOP(const std::string& jsonStr) override;
    void ShowFAQList(const std::string& jsonStr) override;
    void ShowConversation(const std::string& jsonStr) override;
    void ShowSingleFAQ(const std::string& faqId, const std::string& jsonStr) override;
    void ShowFAQSection(const std::string& sectionPublishId, const std::string& jsonStr) override;
    void StartUnreadMessageCountPolling(UnreadCountCallback listener) override;
    void SetUserInfo(const std::string& jsonStr) override;
    void SetLanguage(const std::string& lan) override;

    void ShowSupportChat(const std::string& playerName, const std::string& playerUid, const std::string& serverId,
                         const std::string& showConversationFlag);
    void ShowSupportChat(const std::string& playerName, const std::string& playerUid, const std::string& serverId,
                         const std::string& showConversationFlag, const SupportChatMap& config);
    void ShowConversation(const std::string& playerUid, const std::string& serverId);
    void ShowConversation(const std::string& playerUid, const std::string& serverId, const SupportChatMap& config);

    // A java.util.HashMap of dic: strings by "put", string lists as java.util.ArrayList, maps
    // converted in turn; null and other values are skipped. A map that contains itself is
    // refused (std::invalid_argument). Errors of Java reach the caller.
    static engine::JavaObject customMap(const SupportChatMap& dic);
    // The chat SDK's conversation configuration built for showType and welcomeMsg.
    static engine::JavaObject GetConversationConfig(int32_t showType, const std::string& welcomeMsg);

    engine::JavaObject sdk;
    engine::JavaObject currentActivity;
};

}  // namespace kelm::platform
