#pragma once
// The publisher SDK's platform layer: on Android each operation runs the Android layer's.
// Operations the platform lacks call nothing and answer a fixed value.
#include <cstdint>
#include <string>

namespace kelm::platform {

class TovarekSDKListener;

class TovarekSDKImp {
public:
    // Made on first use and kept for the process.
    static TovarekSDKImp& getInstance();

    void setListener(TovarekSDKListener* listener);
    void SetDebug(bool debug);
    void InitSDK(int32_t gameId, int32_t channel, const std::string& device_language, const std::string& res_version,
                 bool openV2);
    void InitTovarekConfig(const std::string& configFileName);
    void SupportPGS(bool support);
    void CloseBuildNewAccount(bool isClose);
    void Login(const std::string& language, const std::string& thirdChannel, int32_t type);
    void ThirdBusness(int32_t type, const std::string& thirdChannel);
    void CreateRole(const std::string& language);
    void getFireBaseToken();
    void GetAppleRemotePushToken();
    std::string getAdId();
    std::string getOpenAppUrl();
    bool OpenUrl(const std::string& url);
    bool isInstallApp(const std::string& scheme);
    void RequestPermission(const std::string& permission, int32_t requestcode);
    void JumpToMoudle(const std::string& moudle);
    void UpdateRoleInfo(const std::string& languageCode, const std::string& sdkAccountId,
                        const std::string& cpAccountId, const std::string& playerId, const std::string& serverId,
                        const std::string& nickName, const std::string& headBase64);
    void queryUnreadMessageNumber();
    std::string getAppsflyerID();
    void trackEventMoreAttribute(const std::string& eventName, const std::string& eventInfo);
    void TrackEvent(const std::string& eventName, const std::string& eventKey, const std::string& eventValue);
    void openMDA(const std::string& userProtocolUrl, const std::string& privateProtocolUrl, bool needSecondaryPopup);
    void Pay(const std::string& goodId, const std::string& cpOrderId, const std::string& serverId,
             const std::string& roleId);
    void GetStorefront();
    void OpenAccountModule();
    void LoadGoodsDetail(const std::string& dataResource, int32_t type);
    void firebaseEvent(const std::string& event_name, const std::string& key, const std::string& event_info);
    void firebaseEventMoreAttribute(const std::string& event_name, const std::string& event_info);
    std::string GetDeviceId();
    std::string GetDeviceLanguage();
    void InitDataSDK(const std::string& distinctId);
    void BrixTrackEvent(const std::string& eventName, const std::string& eventValues);
    void BrixTrackUserEvent(const std::string& eventParams);
    void InitAdSDK(int32_t game_id, const std::string& game_slot_ids);
    void ShowDebuggerView();
    bool IsReady(const std::string& gameslotId);
    void ShowAd(const std::string& game_slot_id);
    void SelectCustomPic(const std::string& type, int32_t width, int32_t height);
    std::string GetSafeArea();
    void JumpBrixWeb(const std::string& jumpInfo);
    void JumpStore(const std::string& packName);
    void Share(const std::string& channel, int32_t shareType, const std::string& path, const std::string& content);
    std::string GetDeviceMemInfos();
    void ShowToast(const std::string& msg);
    bool IsEmulator();
    void GetGrayControl();
    void loadFBFriendsData();
    void ShareToFacebook(const std::string& link);
    void setDebug(bool isDebug);
    void openQuesitonWeb();
    void needShowLoginLoading(bool showloading);
    bool copyData(const std::string& str);
    void iptCoinsPay(const std::string& cp_orderId, const std::string& serverId, const std::string& roleId,
                     const std::string& productId);

private:
    TovarekSDKImp() = default;
};

}  // namespace kelm::platform
