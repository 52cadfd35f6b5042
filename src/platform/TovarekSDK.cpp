/*
 * Forwards the facade's operations to the platform layer's single instance, fetched anew for each
 * call, so the facade holds no state. Values returned by the layer go back to the caller
 * untouched, and nothing here checks arguments or catches exceptions. Apart from SelectCustomPic,
 * which converts its flag, arguments pass through unchanged and in the same order. Some layer
 * methods start with a lower-case letter where the facade's do not, so take care with case when
 * following a call.
 */
#include "platform/TovarekSDK.h"

#include "platform/TovarekSDKImp.h"

namespace kelm::platform {

TovarekSDK& TovarekSDK::GetInstance() {
    // Initialisation of a function-local static is thread-safe and happens once. Since the object
    // is held by pointer, no destructor runs at exit, and references handed out stay valid during
    // shutdown.
    static TovarekSDK* instance = new TovarekSDK();  // never released, as on a device
    return *instance;
}

// The raw pointer goes straight on, null included, and the facade keeps no copy.
void TovarekSDK::SetListener(TovarekSDKListener* listener) { TovarekSDKImp::getInstance().setListener(listener); }

void TovarekSDK::SetDebug(bool debug) { TovarekSDKImp::getInstance().SetDebug(debug); }

// SdkMgr::InitSDK is the caller shown, and it sets debug mode first when the stage is not formal.
void TovarekSDK::InitSDK(int32_t gameId, int32_t channel, const std::string& device_language,
                         const std::string& res_version, bool openV2) {
    TovarekSDKImp::getInstance().InitSDK(gameId, channel, device_language, res_version, openV2);
}

void TovarekSDK::InitTovarekConfig(const std::string& configFileName) {
    TovarekSDKImp::getInstance().InitTovarekConfig(configFileName);
}

void TovarekSDK::SupportPGS(bool support) { TovarekSDKImp::getInstance().SupportPGS(support); }

void TovarekSDK::CloseBuildNewAccount(bool isClose) { TovarekSDKImp::getInstance().CloseBuildNewAccount(isClose); }

void TovarekSDK::Login(const std::string& language, const std::string& thirdChannel, int32_t type) {
    TovarekSDKImp::getInstance().Login(language, thirdChannel, type);
}

// The type comes first here but last in Login, so the argument orders cannot be copied from one to
// the other.
void TovarekSDK::ThirdBusness(int32_t type, const std::string& thirdChannel) {
    TovarekSDKImp::getInstance().ThirdBusness(type, thirdChannel);
}

void TovarekSDK::CreateRole(const std::string& language) { TovarekSDKImp::getInstance().CreateRole(language); }

// Returns nothing, so a caller cannot read the token from this call; GetAdId and GetDeviceId, by
// contrast, return their strings directly.
void TovarekSDK::GetFireBaseToken() { TovarekSDKImp::getInstance().getFireBaseToken(); }

void TovarekSDK::GetAppleRemotePushToken() { TovarekSDKImp::getInstance().GetAppleRemotePushToken(); }

std::string TovarekSDK::GetAdId() { return TovarekSDKImp::getInstance().getAdId(); }

// Despite the similar names, this takes nothing and returns a string, while OpenUrl takes a URL
// and returns a bool.
std::string TovarekSDK::GetOpenUrl() { return TovarekSDKImp::getInstance().getOpenAppUrl(); }

bool TovarekSDK::OpenUrl(const std::string& url) { return TovarekSDKImp::getInstance().OpenUrl(url); }

bool TovarekSDK::IsInstallApp(const std::string& scheme) { return TovarekSDKImp::getInstance().isInstallApp(scheme); }

// Returns no result, so the caller does not learn from this call whether the permission was
// granted.
void TovarekSDK::RequestPermission(const std::string& permission, int32_t requestcode) {
    TovarekSDKImp::getInstance().RequestPermission(permission, requestcode);
}

void TovarekSDK::JumpToMoudle(const std::string& moudle) { TovarekSDKImp::getInstance().JumpToMoudle(moudle); }

void TovarekSDK::UpdateRoleInfo(const std::string& languageCode, const std::string& sdkAccountId,
                                const std::string& cpAccountId, const std::string& playerId,
                                const std::string& serverId, const std::string& nickName,
                                const std::string& headBase64) {
    // Seven strings in a row: swapping two still compiles, so check the order against the
    // declaration when changing a call.
    TovarekSDKImp::getInstance().UpdateRoleInfo(languageCode, sdkAccountId, cpAccountId, playerId, serverId, nickName,
                                                headBase64);
}

void TovarekSDK::QueryUnreadMessageNumber() { TovarekSDKImp::getInstance().queryUnreadMessageNumber(); }

std::string TovarekSDK::GetAppsflyerID() { return TovarekSDKImp::getInstance().getAppsflyerID(); }

// Takes all attributes in one string, where TrackEvent takes a single key and value. The Firebase
// pair below is split the same way.
void TovarekSDK::TrackEventMoreAttribute(const std::string& eventName, const std::string& eventInfo) {
    TovarekSDKImp::getInstance().trackEventMoreAttribute(eventName, eventInfo);
}

void TovarekSDK::TrackEvent(const std::string& eventName, const std::string& eventKey, const std::string& eventValue) {
    TovarekSDKImp::getInstance().TrackEvent(eventName, eventKey, eventValue);
}

void TovarekSDK::OpenMDA(const std::string& userProtocolUrl, const std::string& privateProtocolUrl,
                         bool needSecondaryPopup) {
    // SdkMgr::openMDA arrives here with its two protocol strings and the popup flag in this order.
    TovarekSDKImp::getInstance().openMDA(userProtocolUrl, privateProtocolUrl, needSecondaryPopup);
}

void TovarekSDK::Pay(const std::string& goodId, const std::string& cpOrderId, const std::string& serverId,
                     const std::string& roleId) {
    // All four arguments are strings, so exchanging the goods id and the order id, for example,
    // would go unnoticed by the compiler. The return says nothing about the outcome of the
    // payment.
    TovarekSDKImp::getInstance().Pay(goodId, cpOrderId, serverId, roleId);
}

void TovarekSDK::GetStorefront() { TovarekSDKImp::getInstance().GetStorefront(); }

void TovarekSDK::OpenAccountModule() { TovarekSDKImp::getInstance().OpenAccountModule(); }

void TovarekSDK::LoadGoodsDetail(const std::string& dataResource, int32_t type) {
    TovarekSDKImp::getInstance().LoadGoodsDetail(dataResource, type);
}

void TovarekSDK::FireBaseEvent(const std::string& event_name, const std::string& key, const std::string& event_info) {
    TovarekSDKImp::getInstance().firebaseEvent(event_name, key, event_info);
}

void TovarekSDK::FireBaseEventMoreAttribute(const std::string& event_name, const std::string& event_info) {
    TovarekSDKImp::getInstance().firebaseEventMoreAttribute(event_name, event_info);
}

std::string TovarekSDK::GetDeviceId() { return TovarekSDKImp::getInstance().GetDeviceId(); }

std::string TovarekSDK::GetDeviceLanguage() { return TovarekSDKImp::getInstance().GetDeviceLanguage(); }

void TovarekSDK::InitDataSDK(const std::string& distinctId) { TovarekSDKImp::getInstance().InitDataSDK(distinctId); }

void TovarekSDK::BrixTrackEvent(const std::string& eventName, const std::string& eventValues) {
    TovarekSDKImp::getInstance().BrixTrackEvent(eventName, eventValues);
}

void TovarekSDK::BrixTrackUserEvent(const std::string& eventParams) {
    TovarekSDKImp::getInstance().BrixTrackUserEvent(eventParams);
}

void TovarekSDK::InitAdSDK(int32_t game_id, const std::string& game_slot_ids) {
    // The parameter is named in the plural, but SdkMgr::InitAdSDK passes its one ad unit id here
    // as it stands.
    TovarekSDKImp::getInstance().InitAdSDK(game_id, game_slot_ids);
}

void TovarekSDK::ShowDebuggerView() { TovarekSDKImp::getInstance().ShowDebuggerView(); }

bool TovarekSDK::IsReady(const std::string& gameslotId) { return TovarekSDKImp::getInstance().IsReady(gameslotId); }

// Does not consult IsReady; a caller that cares whether the slot is ready has to ask first.
void TovarekSDK::ShowAd(const std::string& game_slot_id) { TovarekSDKImp::getInstance().ShowAd(game_slot_id); }

void TovarekSDK::SelectCustomPic(bool isCamera, int32_t width, int32_t height) {
    // The layer takes the source as a string, not a flag: true becomes "1" and false becomes "2".
    // SelectCustomPic(false, 200, 100) therefore calls the layer with "2", 200 and 100.
    TovarekSDKImp::getInstance().SelectCustomPic(isCamera ? "1" : "2", width, height);
}

// The layer's string is returned unparsed, as in GetDeviceMemInfos, so reading its format is left
// to the caller.
std::string TovarekSDK::GetSafeArea() { return TovarekSDKImp::getInstance().GetSafeArea(); }

void TovarekSDK::JumpBrixWeb(const std::string& jumpInfo) { TovarekSDKImp::getInstance().JumpBrixWeb(jumpInfo); }

void TovarekSDK::JumpStore(const std::string& packName) { TovarekSDKImp::getInstance().JumpStore(packName); }

void TovarekSDK::Share(const std::string& channel, int32_t shareType, const std::string& path,
                       const std::string& content) {
    // The layer's Share gets the channel as free text and the type as a plain number; neither is
    // compared with a list here.
    TovarekSDKImp::getInstance().Share(channel, shareType, path, content);
}

std::string TovarekSDK::GetDeviceMemInfos() { return TovarekSDKImp::getInstance().GetDeviceMemInfos(); }

void TovarekSDK::ShowToast(const std::string& msg) { TovarekSDKImp::getInstance().ShowToast(msg); }

bool TovarekSDK::IsEmulator() { return TovarekSDKImp::getInstance().IsEmulator(); }

void TovarekSDK::GetGrayControl() { TovarekSDKImp::getInstance().GetGrayControl(); }

void TovarekSDK::LoadFBFriendsData() { TovarekSDKImp::getInstance().loadFBFriendsData(); }

// SdkMgr::fbShareLink does not come this way: it calls the Java activity directly, with a title as
// well as the link.
void TovarekSDK::ShareToFacebook(const std::string& link) { TovarekSDKImp::getInstance().ShareToFacebook(link); }

}  // namespace kelm::platform
