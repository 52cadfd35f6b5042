/*
 * Holds the event name strings as compile-time constants and declares a table that pairs each with
 * its field name. The table is what carries them to Lua: registration in PlatformExports.cpp walks
 * All() and makes one static property per pair, so a script reads BrixEvent.PAYCANCEL and gets
 * "onBrixPayCancel". The values are matched as text, so their exact spelling and case matter.
 */
#pragma once
// The names of the publisher SDK's callback events, as results through BrixNativeBack
// carry them. Lua reads them to tell the events apart; host code does not.
#include <array>
#include <string_view>
#include <utility>

namespace kelm::platform {

class BrixEvent {
public:
    // These are char pointers, so == between one and another string compares addresses; compare
    // the text through std::string_view instead.
    static constexpr const char* INITSUCCESS = "onInitSuccess";
    static constexpr const char* INITFAILED = "onInitFailed";
    static constexpr const char* LOGINSUCCESS = "onBrixLoginSuccess";
    static constexpr const char* LOGINFAILED = "onBrixLoginFailed";
    static constexpr const char* CANCELLOGIN = "onBrixCancelLogin";
    static constexpr const char* BINDSUCCESS = "onBrixBindSuccess";
    static constexpr const char* BINDFAILED = "onBrixBindFailed";
    static constexpr const char* BINDCANCEL = "onBrixBindCancel";
    // The values follow no common pattern: this one starts with "unbindBrix", yet UNBINDCANCEL is
    // "onBrixUnBindCancel". Don't build a value from a field name.
    static constexpr const char* UNBINDFAILED = "unbindBrixFailed";
    static constexpr const char* UNBINDSUCCESS = "unbindBrixSuccess";
    static constexpr const char* UNBINDCANCEL = "onBrixUnBindCancel";
    static constexpr const char* PAYSUCCESS = "onBrixPaySuccess";
    static constexpr const char* PAYFAILED = "onBrixPayFailed";
    static constexpr const char* PAYFINISH = "onBrixPayFinish";
    static constexpr const char* PAYCANCEL = "onBrixPayCancel";
    static constexpr const char* SKUSUCCESS = "onBrixSkuSuccess";
    static constexpr const char* SKUFAILED = "onBrixSkuFailed";
    static constexpr const char* FIREBASETOKEN = "fireBaseToken";
    static constexpr const char* REWARDADLOADSTATECHANGED = "onRewardLoadStateChanged";
    static constexpr const char* REWARDADPLAYSTATECHANGED = "onRewardPlayStateChanged";
    static constexpr const char* VERIFYRESULT = "verifyResult";
    // The field name and the text differ here, so a search for one does not find the other.
    static constexpr const char* SIMPEHEAD = "customHead";
    static constexpr const char* BINDINFO = "loadBindInfo";
    static constexpr const char* QUESTIONINFO = "loadQuestionDataForResult";
    static constexpr const char* FINISHQUESTION = "finishExamine";
    static constexpr const char* DIAGNOSISNETWORKEND = "OnNetDiagnoFinished";
    static constexpr const char* GET_EMAIL_CODE = "getEmailCode";
    static constexpr const char* CHECK_BIND_STATUS = "checkBindStatus";
    static constexpr const char* VERIFY_EMAIL_CODE = "verifyEmailCode";
    static constexpr const char* UPDATE_PWD_RESULT = "updatePwdResult";
    static constexpr const char* DELETE_ACCOUNT_RESULT = "deleteResult";
    static constexpr const char* CHECK_BIND_ACCOUNT_STATUS = "checkBindAccountStatus";
    static constexpr const char* UNREAD_MESSGE_NUM = "brixUnReadMessage";
    static constexpr const char* DMA_AUTH_RESULT = "dma_auth_result";
    // A new constant also needs its pair in All() and a larger array size than 35, or scripts get
    // no property for it.
    static constexpr const char* INIT_CHATSDK_RESULT = "brixCustomerSdkInit";

    // Every constant with its field name, in field order.
    static const std::array<std::pair<const char*, const char*>, 35>& All();
};

}  // namespace kelm::platform
