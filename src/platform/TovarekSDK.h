/*
 * Declares a singleton without data members, together with the strings and numbers its callers
 * pass as channels, build stages and operation types. Callers obtain it from GetInstance and use
 * the operations as plain calls; those returning a string or bool answer at once, and the void
 * ones give no result. SdkMgr shows the order at start-up: SetListener, then SetDebug unless the
 * stage is formal, then InitSDK.
 */
#pragma once
// The publisher SDK's facade: what the SDK manager and Lua call. Each operation runs the
// platform layer's; channel names and operation types are passed on unchanged.
#include <cstdint>
#include <string>

namespace kelm::platform {

// A forward declaration is enough because SetListener takes just a pointer; code that implements
// the listener needs its full header.
class TovarekSDKListener;

class TovarekSDK {
public:
    // Login channels.
    static constexpr const char* FACEBOOK = "facebook";
    // Channels are passed as std::string parameters, so a misspelt one compiles and reaches the
    // layer as it is. Using these constants avoids that.
    static constexpr const char* GOOGLE = "google";
    static constexpr const char* APPLE = "apple";
    static constexpr const char* LINE = "line";
    static constexpr const char* VK = "vk";
    static constexpr const char* EMAIL = "email";
    static constexpr const char* GPG = "gpg";
    static constexpr const char* TOURIST = "tourist";
    static constexpr const char* GAMECENTER = "gamecenter";
    static constexpr const char* HUAWEI = "huawei";
    static constexpr const char* TWITTER = "twitter";
    // Build stages.
    static constexpr const char* RELEASE = "Release";
    // SdkMgr compares the stage with this one exactly, case included. Any other value, "Release"
    // among them, switches debug mode on, so changing this text changes which builds run with it.
    static constexpr const char* FORMAL = "formal";
    static constexpr const char* ADVANCE = "advance";
    static constexpr const char* DEV = "dev";
    // Operation types.
    static constexpr int32_t BIND_ACCOUNT = 1;
    // The type parameters are plain int32_t, so a value outside 1 to 6 is not rejected here. These
    // numbers reach the layer as they are, so renumbering one changes what the layer is asked to
    // do.
    static constexpr int32_t UNBIND_ACCOUNT = 2;
    static constexpr int32_t LOGIN = 3;
    static constexpr int32_t VERIFY = 4;
    static constexpr int32_t ENTER_GAME = 5;
    static constexpr int32_t COVER_LOGIN = 6;

    // Made on first use and kept for the process.
    static TovarekSDK& GetInstance();

    // Takes a raw pointer, so the signature transfers no ownership. SdkMgr registers itself here
    // on each Awake.
    void SetListener(TovarekSDKListener* listener);
    void SetDebug(bool debug);
    // gameId and channel are both int32_t and swap without a compile error; SdkMgr passes 10000
    // and 1.
    void InitSDK(int32_t gameId, int32_t channel, const std::string& device_language, const std::string& res_version,
                 bool openV2);
    void InitTovarekConfig(const std::string& configFileName);
    void SupportPGS(bool support);
    void CloseBuildNewAccount(bool isClose);
    void Login(const std::string& language, const std::string& thirdChannel, int32_t type);
    void ThirdBusness(int32_t type, const std::string& thirdChannel);
    void CreateRole(const std::string& language);
    void GetFireBaseToken();
    void GetAppleRemotePushToken();
    std::string GetAdId();
    std::string GetOpenUrl();
    bool OpenUrl(const std::string& url);
    bool IsInstallApp(const std::string& scheme);
    void RequestPermission(const std::string& permission, int32_t requestcode);
    void JumpToMoudle(const std::string& moudle);
    void UpdateRoleInfo(const std::string& languageCode, const std::string& sdkAccountId,
                        const std::string& cpAccountId, const std::string& playerId, const std::string& serverId,
                        const std::string& nickName, const std::string& headBase64);
    void QueryUnreadMessageNumber();
    std::string GetAppsflyerID();
    void TrackEventMoreAttribute(const std::string& eventName, const std::string& eventInfo);
    void TrackEvent(const std::string& eventName, const std::string& eventKey, const std::string& eventValue);
    void OpenMDA(const std::string& userProtocolUrl, const std::string& privateProtocolUrl, bool needSecondaryPopup);
    void Pay(const std::string& goodId, const std::string& cpOrderId, const std::string& serverId,
             const std::string& roleId);
    void GetStorefront();
    void OpenAccountModule();
    void LoadGoodsDetail(const std::string& dataResource, int32_t type);
    void FireBaseEvent(const std::string& event_name, const std::string& key, const std::string& event_info);
    void FireBaseEventMoreAttribute(const std::string& event_name, const std::string& event_info);
    std::string GetDeviceId();
    std::string GetDeviceLanguage();
    void InitDataSDK(const std::string& distinctId);
    void BrixTrackEvent(const std::string& eventName, const std::string& eventValues);
    void BrixTrackUserEvent(const std::string& eventParams);
    void InitAdSDK(int32_t game_id, const std::string& game_slot_ids);
    void ShowDebuggerView();
    // Purely a question for the caller to ask; ShowAd can be called whatever it answers.
    bool IsReady(const std::string& gameslotId);
    void ShowAd(const std::string& game_slot_id);
    void SelectCustomPic(bool isCamera, int32_t width, int32_t height);
    std::string GetSafeArea();
    void JumpBrixWeb(const std::string& jumpInfo);
    void JumpStore(const std::string& packName);
    void Share(const std::string& channel, int32_t shareType, const std::string& path, const std::string& content);
    std::string GetDeviceMemInfos();
    void ShowToast(const std::string& msg);
    bool IsEmulator();
    void GetGrayControl();
    void LoadFBFriendsData();
    void ShareToFacebook(const std::string& link);

private:
    // Private, so outside code cannot construct a facade by default, while GetInstance can because
    // it is a member.
    TovarekSDK() = default;
};

}  // namespace kelm::platform
