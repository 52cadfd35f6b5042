/*
 * An abstract interface without state: a caller works through an ISupportChat reference or pointer
 * and the implementing class does the work. The nine operations are pure virtual, so a class must
 * define them all before it can be created.
 */
#pragma once
// The support-chat operations the SDK manager forwards.
#include <cstdint>
#include <functional>
#include <string>

namespace kelm::platform {

// Called with the number of unread support messages.
using UnreadCountCallback = std::function<void(int32_t)>;

class ISupportChat {
public:
    // Virtual, so deleting an implementation through an ISupportChat pointer runs its own
    // destructor.
    virtual ~ISupportChat() = default;
    virtual void Init(const std::string& appKey, const std::string& domain, const std::string& appId) = 0;
    virtual void ShowSupportChatOP(const std::string& jsonStr) = 0;
    virtual void ShowFAQList(const std::string& jsonStr) = 0;
    virtual void ShowConversation(const std::string& jsonStr) = 0;
    virtual void ShowSingleFAQ(const std::string& faqId, const std::string& jsonStr) = 0;
    virtual void ShowFAQSection(const std::string& sectionPublishId, const std::string& jsonStr) = 0;
    virtual void StartUnreadMessageCountPolling(UnreadCountCallback listener) = 0;
    virtual void SetUserInfo(const std::string& jsonStr) = 0;
    virtual void SetLanguage(const std::string& lan) = 0;
};

}  // namespace kelm::platform
