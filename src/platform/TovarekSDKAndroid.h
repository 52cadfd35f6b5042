#pragma once
// The publisher SDK's Android layer: one Java method of the current activity per operation.
// The names of the Java methods are the SDK's contract, misspellings included.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace kelm::platform {

class TovarekSDKListener;

class TovarekSDKAndroid {
public:
    // Made on first use: the activity is read then, from the player class, and kept.
    static TovarekSDKAndroid& getInstance();
    // Drops the instance, so the next use reads the activity again (a process reset).
    static void ResetInstance();

    // The current activity; null without one, and then every Java call fails.
    engine::JavaObject ao;

    // Registers the name of the listener's scene object with the Java side; a null listener
    // or a null activity is logged and skipped.
    void setListener(TovarekSDKListener* listener);
    void setDebug(bool debug);
    void initSDK(int32_t gameId, int32_t channel, const std::string& device_language, const std::string& res_version,
                 bool openV2);
    void initTovarekConfig(const std::string& configFileName);
    void supportPGS(bool support);
    void CloseBuildNewAccount(bool isClose);
    void Login(const std::string& language, const std::string& thirdChannel, int32_t type);
    void thirdBusness(int32_t type, const std::string& thirdChannel);
    void CreateRole(const std::string& language);
    void getFireBaseToken();
    std::string getAdId();
    std::string getOpenByUrl();
    void requestPermission(const std::string& permission, int32_t requestcode);
    void jumpToMoudle(const std::string& moudle);
    void updateRoleInfo(const std::string& languageCode, const std::string& sdkAccountId,
                        const std::string& cpAccountId, const std::string& playerId, const std::string& serverId,
                        const std::string& nickName, const std::string& headBase64);
    void queryUnreadMessageNumber();
    std::string getAppsflyerId();
    void trackEventMoreAttribute(const std::string& eventName, const std::string& eventInfo);
    void TrackEvent(const std::string& eventName, const std::string& eventKey, const std::string& eventValue);
    void openMDA(const std::string& userProtocolUrl, const std::string& privateProtocolUrl, bool needSecondaryPopup);
    void Pay(const std::string& goodId, const std::string& cpOrderId, const std::string& serverId,
             const std::string& roleId);
    void OpenAccountModule();
    void LoadGoodsDetail(const std::string& dataResource, int32_t type);
    void firebaseEvent(const std::string& event_name, const std::string& key, const std::string& event_info);
    void firebaseEventMoreAttribute(const std::string& event_name, const std::string& event_info);
    std::string getDeviceId();
    std::string GetDeviceLanguage();
    void initdatasdk(const std::string& distinctId);
    void BrixTrackEvent(const std::string& eventName, const std::string& eventValues);
    void BrixTrackUserEvent(const std::string& eventParams);
    void initAdSDK(int32_t game_id, const std::string& game_slot_ids);
    void ShowDebuggerView();
    bool IsReady(const std::string& gameslotId);
    void showAd(const std::string& game_slot_id);
    void SelectCustomPic(const std::string& type, int32_t width, int32_t height);
    void JumpBrixWeb(const std::string& jumpInfo);
    void JumpStore(const std::string& packName);
    void share(const std::string& channel, int32_t shareType, const std::string& path, const std::string& content);
    std::string GetDeviceMemInfos();
    void ShowToast(const std::string& msg);
    bool isEmulator();
    void GetGrayControl();
    void loadFBFriendsData();
    void ShareToFacebook(const std::string& link);
    void isDebug(bool isDebug);
    void openQuesitonWeb();
    void needShowLoginLoading(bool showloading);
    bool copy(const std::string& str);
    void iptCoinsPay(const std::string& cp_orderId, const std::string& serverId, const std::string& roleId,
                     const std::string& productId);
    void unbind(const std::string& channel);
    void bind(const std::string& channel);
    void pay(const std::string& goodsId, const std::string& cpOrderId, const std::string& serverId,
             const std::string& roleId);
    std::string getUserId();
    std::string getSDKVersion();
    void trackEvent(const std::string& eventName, const std::string& eventKey, const std::string& eventValue);
    void ISSupportASTC(bool support);
    void StartAuthRealName(const std::string& url);
    void deleteAccount();
    std::string getDeviceManuf();
    std::string getDeviceModel();
    void loadHwSubscribeDetail(const std::string& ids);
    void openSubsCenter(const std::string& goodId);
    void QRCodeScan(int32_t app_id, const std::string& role_id, const std::string& role_name);
    void bazaarPay(const std::string& goodsId, const std::string& cpOrderId, const std::string& serverId,
                   const std::string& roleId);
    bool isBind(const std::string& channel);
    void showAlbumPermissonDialog();
    void setProtocolState(bool analytice_storage, bool ad_storage, bool ad_user_data, bool ad_presonalization);

private:
    TovarekSDKAndroid();
    engine::JavaValue Invoke(const char* method, const std::vector<engine::JavaValue>& args);
    // A null String reads as "".
    static std::string ReadString(const char* method, const engine::JavaValue& value);
    static bool ReadBool(const char* method, const engine::JavaValue& value);
};

}  // namespace kelm::platform
