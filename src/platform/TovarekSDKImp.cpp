#include "platform/TovarekSDKImp.h"

#include "platform/TovarekSDKAndroid.h"

namespace kelm::platform {

TovarekSDKImp& TovarekSDKImp::getInstance() {
    static TovarekSDKImp* instance = new TovarekSDKImp();  // never released, as on a device
    return *instance;
}

void TovarekSDKImp::setListener(TovarekSDKListener* listener) {
    TovarekSDKAndroid::getInstance().setListener(listener);
}

void TovarekSDKImp::SetDebug(bool debug) { TovarekSDKAndroid::getInstance().setDebug(debug); }

void TovarekSDKImp::InitSDK(int32_t gameId, int32_t channel, const std::string& device_language,
                            const std::string& res_version, bool openV2) {
    TovarekSDKAndroid::getInstance().initSDK(gameId, channel, device_language, res_version, openV2);
}

void TovarekSDKImp::InitTovarekConfig(const std::string& configFileName) {
    TovarekSDKAndroid::getInstance().initTovarekConfig(configFileName);
}

void TovarekSDKImp::SupportPGS(bool support) { TovarekSDKAndroid::getInstance().supportPGS(support); }

void TovarekSDKImp::CloseBuildNewAccount(bool isClose) {
    TovarekSDKAndroid::getInstance().CloseBuildNewAccount(isClose);
}

void TovarekSDKImp::Login(const std::string& language, const std::string& thirdChannel, int32_t type) {
    TovarekSDKAndroid::getInstance().Login(language, thirdChannel, type);
}

void TovarekSDKImp::ThirdBusness(int32_t type, const std::string& thirdChannel) {
    TovarekSDKAndroid::getInstance().thirdBusness(type, thirdChannel);
}

void TovarekSDKImp::CreateRole(const std::string& language) { TovarekSDKAndroid::getInstance().CreateRole(language); }

void TovarekSDKImp::getFireBaseToken() { TovarekSDKAndroid::getInstance().getFireBaseToken(); }

void TovarekSDKImp::GetAppleRemotePushToken() {
    // Nothing on this platform.
}

std::string TovarekSDKImp::getAdId() { return TovarekSDKAndroid::getInstance().getAdId(); }

std::string TovarekSDKImp::getOpenAppUrl() { return TovarekSDKAndroid::getInstance().getOpenByUrl(); }

bool TovarekSDKImp::OpenUrl(const std::string& url) { return false; }

bool TovarekSDKImp::isInstallApp(const std::string& scheme) { return false; }

void TovarekSDKImp::RequestPermission(const std::string& permission, int32_t requestcode) {
    TovarekSDKAndroid::getInstance().requestPermission(permission, requestcode);
}

void TovarekSDKImp::JumpToMoudle(const std::string& moudle) { TovarekSDKAndroid::getInstance().jumpToMoudle(moudle); }

void TovarekSDKImp::UpdateRoleInfo(const std::string& languageCode, const std::string& sdkAccountId,
                                   const std::string& cpAccountId, const std::string& playerId,
                                   const std::string& serverId, const std::string& nickName,
                                   const std::string& headBase64) {
    TovarekSDKAndroid::getInstance().updateRoleInfo(languageCode, sdkAccountId, cpAccountId, playerId, serverId,
                                                    nickName, headBase64);
}

void TovarekSDKImp::queryUnreadMessageNumber() { TovarekSDKAndroid::getInstance().queryUnreadMessageNumber(); }

std::string TovarekSDKImp::getAppsflyerID() { return TovarekSDKAndroid::getInstance().getAppsflyerId(); }

void TovarekSDKImp::trackEventMoreAttribute(const std::string& eventName, const std::string& eventInfo) {
    TovarekSDKAndroid::getInstance().trackEventMoreAttribute(eventName, eventInfo);
}

void TovarekSDKImp::TrackEvent(const std::string& eventName, const std::string& eventKey,
                               const std::string& eventValue) {
    TovarekSDKAndroid::getInstance().TrackEvent(eventName, eventKey, eventValue);
}

void TovarekSDKImp::openMDA(const std::string& userProtocolUrl, const std::string& privateProtocolUrl,
                            bool needSecondaryPopup) {
    TovarekSDKAndroid::getInstance().openMDA(userProtocolUrl, privateProtocolUrl, needSecondaryPopup);
}

void TovarekSDKImp::Pay(const std::string& goodId, const std::string& cpOrderId, const std::string& serverId,
                        const std::string& roleId) {
    TovarekSDKAndroid::getInstance().Pay(goodId, cpOrderId, serverId, roleId);
}

void TovarekSDKImp::GetStorefront() {
    // Nothing on this platform.
}

void TovarekSDKImp::OpenAccountModule() { TovarekSDKAndroid::getInstance().OpenAccountModule(); }

void TovarekSDKImp::LoadGoodsDetail(const std::string& dataResource, int32_t type) {
    TovarekSDKAndroid::getInstance().LoadGoodsDetail(dataResource, type);
}

void TovarekSDKImp::firebaseEvent(const std::string& event_name, const std::string& key,
                                  const std::string& event_info) {
    TovarekSDKAndroid::getInstance().firebaseEvent(event_name, key, event_info);
}

void TovarekSDKImp::firebaseEventMoreAttribute(const std::string& event_name, const std::string& event_info) {
    TovarekSDKAndroid::getInstance().firebaseEventMoreAttribute(event_name, event_info);
}

std::string TovarekSDKImp::GetDeviceId() { return TovarekSDKAndroid::getInstance().getDeviceId(); }

std::string TovarekSDKImp::GetDeviceLanguage() { return TovarekSDKAndroid::getInstance().GetDeviceLanguage(); }

void TovarekSDKImp::InitDataSDK(const std::string& distinctId) {
    TovarekSDKAndroid::getInstance().initdatasdk(distinctId);
}

void TovarekSDKImp::BrixTrackEvent(const std::string& eventName, const std::string& eventValues) {
    TovarekSDKAndroid::getInstance().BrixTrackEvent(eventName, eventValues);
}

void TovarekSDKImp::BrixTrackUserEvent(const std::string& eventParams) {
    TovarekSDKAndroid::getInstance().BrixTrackUserEvent(eventParams);
}

void TovarekSDKImp::InitAdSDK(int32_t game_id, const std::string& game_slot_ids) {
    TovarekSDKAndroid::getInstance().initAdSDK(game_id, game_slot_ids);
}

void TovarekSDKImp::ShowDebuggerView() { TovarekSDKAndroid::getInstance().ShowDebuggerView(); }

bool TovarekSDKImp::IsReady(const std::string& gameslotId) {
    return TovarekSDKAndroid::getInstance().IsReady(gameslotId);
}

void TovarekSDKImp::ShowAd(const std::string& game_slot_id) { TovarekSDKAndroid::getInstance().showAd(game_slot_id); }

void TovarekSDKImp::SelectCustomPic(const std::string& type, int32_t width, int32_t height) {
    TovarekSDKAndroid::getInstance().SelectCustomPic(type, width, height);
}

std::string TovarekSDKImp::GetSafeArea() { return ""; }

void TovarekSDKImp::JumpBrixWeb(const std::string& jumpInfo) { TovarekSDKAndroid::getInstance().JumpBrixWeb(jumpInfo); }

void TovarekSDKImp::JumpStore(const std::string& packName) { TovarekSDKAndroid::getInstance().JumpStore(packName); }

void TovarekSDKImp::Share(const std::string& channel, int32_t shareType, const std::string& path,
                          const std::string& content) {
    TovarekSDKAndroid::getInstance().share(channel, shareType, path, content);
}

std::string TovarekSDKImp::GetDeviceMemInfos() { return TovarekSDKAndroid::getInstance().GetDeviceMemInfos(); }

void TovarekSDKImp::ShowToast(const std::string& msg) { TovarekSDKAndroid::getInstance().ShowToast(msg); }

bool TovarekSDKImp::IsEmulator() { return TovarekSDKAndroid::getInstance().isEmulator(); }

void TovarekSDKImp::GetGrayControl() { TovarekSDKAndroid::getInstance().GetGrayControl(); }

void TovarekSDKImp::loadFBFriendsData() { TovarekSDKAndroid::getInstance().loadFBFriendsData(); }

void TovarekSDKImp::ShareToFacebook(const std::string& link) { TovarekSDKAndroid::getInstance().ShareToFacebook(link); }

void TovarekSDKImp::setDebug(bool isDebug) { TovarekSDKAndroid::getInstance().isDebug(isDebug); }

void TovarekSDKImp::openQuesitonWeb() { TovarekSDKAndroid::getInstance().openQuesitonWeb(); }

void TovarekSDKImp::needShowLoginLoading(bool showloading) {
    TovarekSDKAndroid::getInstance().needShowLoginLoading(showloading);
}

bool TovarekSDKImp::copyData(const std::string& str) { return TovarekSDKAndroid::getInstance().copy(str); }

void TovarekSDKImp::iptCoinsPay(const std::string& cp_orderId, const std::string& serverId, const std::string& roleId,
                                const std::string& productId) {
    TovarekSDKAndroid::getInstance().iptCoinsPay(cp_orderId, serverId, roleId, productId);
}

}  // namespace kelm::platform
