#include "platform/TovarekSDKAndroid.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "platform/TovarekSDKListener.h"

namespace kelm::platform {

using engine::JavaBridge;
using engine::JavaException;
using engine::JavaObject;
using engine::JavaValue;

namespace {
std::unique_ptr<TovarekSDKAndroid>& Instance() {
    static std::unique_ptr<TovarekSDKAndroid> instance;
    return instance;
}
}  // namespace

TovarekSDKAndroid& TovarekSDKAndroid::getInstance() {
    auto& instance = Instance();
    if (!instance) instance.reset(new TovarekSDKAndroid());
    return *instance;
}

void TovarekSDKAndroid::ResetInstance() { Instance().reset(); }

TovarekSDKAndroid::TovarekSDKAndroid() {
    try {
        JavaValue activity = JavaBridge::Current().GetStaticField(engine::kPlayerClass, engine::kCurrentActivityField);
        if (auto* o = std::get_if<JavaObject>(&activity)) ao = *o;
    } catch (const JavaException& e) {
        engine::Log::ErrorF("TovarekSDKAndroid: cannot read the current activity: {0}", e.what());
    }
}

JavaValue TovarekSDKAndroid::Invoke(const char* method, const std::vector<JavaValue>& args) {
    return JavaBridge::Current().Call(ao, method, args);
}

std::string TovarekSDKAndroid::ReadString(const char* method, const JavaValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (std::holds_alternative<std::monostate>(value)) return {};
    throw JavaException("java.lang.ClassCastException",
                        std::string(method) + " answered " + engine::JavaTypeName(value) + ", not a String");
}

bool TovarekSDKAndroid::ReadBool(const char* method, const JavaValue& value) {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    throw JavaException("java.lang.ClassCastException",
                        std::string(method) + " answered " + engine::JavaTypeName(value) + ", not a boolean");
}

void TovarekSDKAndroid::setListener(TovarekSDKListener* listener) {
    if (!listener) {
        engine::Log::Error("set TovarekSDKListener error, listener is null");
        return;
    }
    const std::string name = listener->gameObject()->name();
    engine::Log::InfoF("TovarekSDKListener object: {0}", name);
    if (!ao) {
        engine::Log::Error("setListener error, current activity is null");
        return;
    }
    Invoke("setListenerObjectName", {name});
}

void TovarekSDKAndroid::setDebug(bool debug) { Invoke("requestDebug", {debug}); }

void TovarekSDKAndroid::initSDK(int32_t gameId, int32_t channel, const std::string& device_language,
                                const std::string& res_version, bool openV2) {
    Invoke("requestInit", {gameId, channel, device_language, res_version, openV2});
}

void TovarekSDKAndroid::initTovarekConfig(const std::string& configFileName) {
    Invoke("initTovarekConfig", {configFileName});
}

void TovarekSDKAndroid::supportPGS(bool support) { Invoke("supportPGS", {support}); }

void TovarekSDKAndroid::CloseBuildNewAccount(bool isClose) { Invoke("openBuildNewAccount", {isClose}); }

void TovarekSDKAndroid::Login(const std::string& language, const std::string& thirdChannel, int32_t type) {
    Invoke("requestLogin", {language, thirdChannel, type});
}

void TovarekSDKAndroid::thirdBusness(int32_t type, const std::string& thirdChannel) {
    Invoke("thirdBusness", {type, thirdChannel});
}

void TovarekSDKAndroid::CreateRole(const std::string& language) { Invoke("requestCreateRole", {language}); }

void TovarekSDKAndroid::getFireBaseToken() { Invoke("getFireBaseToken", {}); }

std::string TovarekSDKAndroid::getAdId() { return ReadString("getAdId", Invoke("getAdId", {})); }

std::string TovarekSDKAndroid::getOpenByUrl() { return ReadString("getOpenByUrl", Invoke("getOpenByUrl", {})); }

void TovarekSDKAndroid::requestPermission(const std::string& permission, int32_t requestcode) {
    Invoke("requestPermisson", {permission, requestcode});
}

void TovarekSDKAndroid::jumpToMoudle(const std::string& moudle) { Invoke("jumpToEntry", {moudle}); }

void TovarekSDKAndroid::updateRoleInfo(const std::string& languageCode, const std::string& sdkAccountId,
                                       const std::string& cpAccountId, const std::string& playerId,
                                       const std::string& serverId, const std::string& nickName,
                                       const std::string& headBase64) {
    Invoke("updateUserInfo", {languageCode, sdkAccountId, cpAccountId, playerId, serverId, nickName, headBase64});
}

void TovarekSDKAndroid::queryUnreadMessageNumber() { Invoke("queryUnreadMessageNumber", {}); }

std::string TovarekSDKAndroid::getAppsflyerId() { return ReadString("getAppsFlyerId", Invoke("getAppsFlyerId", {})); }

void TovarekSDKAndroid::trackEventMoreAttribute(const std::string& eventName, const std::string& eventInfo) {
    Invoke("trackEvent", {eventName, eventInfo});
}

void TovarekSDKAndroid::TrackEvent(const std::string& eventName, const std::string& eventKey,
                                   const std::string& eventValue) {
    Invoke("trackEvent", {eventName, eventKey, eventValue});
}

void TovarekSDKAndroid::openMDA(const std::string& userProtocolUrl, const std::string& privateProtocolUrl,
                                bool needSecondaryPopup) {
    Invoke("openMDA", {userProtocolUrl, privateProtocolUrl, needSecondaryPopup});
}

void TovarekSDKAndroid::Pay(const std::string& goodId, const std::string& cpOrderId, const std::string& serverId,
                            const std::string& roleId) {
    Invoke("requestPay", {goodId, cpOrderId, serverId, roleId});
}

void TovarekSDKAndroid::OpenAccountModule() { Invoke("openAccountModule", {}); }

void TovarekSDKAndroid::LoadGoodsDetail(const std::string& dataResource, int32_t type) {
    Invoke("loadGoodsDetail", {dataResource, type});
}

void TovarekSDKAndroid::firebaseEvent(const std::string& event_name, const std::string& key,
                                      const std::string& event_info) {
    Invoke("requestFireBaseEvent", {event_name, key, event_info});
}

void TovarekSDKAndroid::firebaseEventMoreAttribute(const std::string& event_name, const std::string& event_info) {
    Invoke("requestFireBaseEvent", {event_name, event_info});
}

std::string TovarekSDKAndroid::getDeviceId() { return ReadString("getDeviceID", Invoke("getDeviceID", {})); }

std::string TovarekSDKAndroid::GetDeviceLanguage() {
    return ReadString("requestDeviceLanguage", Invoke("requestDeviceLanguage", {}));
}

void TovarekSDKAndroid::initdatasdk(const std::string& distinctId) { Invoke("initDataSdk", {distinctId}); }

void TovarekSDKAndroid::BrixTrackEvent(const std::string& eventName, const std::string& eventValues) {
    Invoke("reportEventData", {eventName, eventValues});
}

void TovarekSDKAndroid::BrixTrackUserEvent(const std::string& eventParams) { Invoke("reportUserEvent", {eventParams}); }

void TovarekSDKAndroid::initAdSDK(int32_t game_id, const std::string& game_slot_ids) {
    Invoke("initAdSDK", {game_id, game_slot_ids});
}

void TovarekSDKAndroid::ShowDebuggerView() { Invoke("showDebugger", {}); }

bool TovarekSDKAndroid::IsReady(const std::string& gameslotId) {
    return ReadBool("isReady", Invoke("isReady", {gameslotId}));
}

void TovarekSDKAndroid::showAd(const std::string& game_slot_id) { Invoke("show", {game_slot_id}); }

void TovarekSDKAndroid::SelectCustomPic(const std::string& type, int32_t width, int32_t height) {
    Invoke("selectCustomImage", {type, width, height});
}

void TovarekSDKAndroid::JumpBrixWeb(const std::string& jumpInfo) { Invoke("jumpBrixWeb", {jumpInfo}); }

void TovarekSDKAndroid::JumpStore(const std::string& packName) { Invoke("jumpGooglePlayStore", {packName}); }

void TovarekSDKAndroid::share(const std::string& channel, int32_t shareType, const std::string& path,
                              const std::string& content) {
    Invoke("share", {channel, shareType, path, content});
}

std::string TovarekSDKAndroid::GetDeviceMemInfos() {
    return ReadString("getDeviceMemoryInfo", Invoke("getDeviceMemoryInfo", {}));
}

void TovarekSDKAndroid::ShowToast(const std::string& msg) { Invoke("showToast", {msg}); }

bool TovarekSDKAndroid::isEmulator() { return ReadBool("checkEmulator", Invoke("checkEmulator", {})); }

void TovarekSDKAndroid::GetGrayControl() { Invoke("getControl", {}); }

void TovarekSDKAndroid::loadFBFriendsData() { Invoke("loadFriends", {}); }

void TovarekSDKAndroid::ShareToFacebook(const std::string& link) { Invoke("shareInviteLink", {link}); }

void TovarekSDKAndroid::isDebug(bool isDebug) { Invoke("requestDebug", {isDebug}); }

void TovarekSDKAndroid::openQuesitonWeb() {
    // Nothing on the Java side.
}

void TovarekSDKAndroid::needShowLoginLoading(bool showloading) { Invoke("needShowLoginLoading", {showloading}); }

bool TovarekSDKAndroid::copy(const std::string& str) { return ReadBool("copy", Invoke("copy", {str})); }

void TovarekSDKAndroid::iptCoinsPay(const std::string& cp_orderId, const std::string& serverId,
                                    const std::string& roleId, const std::string& productId) {
    Invoke("iptCoinsPay", {cp_orderId, serverId, roleId, productId});
}

void TovarekSDKAndroid::unbind(const std::string& channel) { Invoke("requestUnBind", {channel}); }

void TovarekSDKAndroid::bind(const std::string& channel) { Invoke("requestBind", {channel}); }

void TovarekSDKAndroid::pay(const std::string& goodsId, const std::string& cpOrderId, const std::string& serverId,
                            const std::string& roleId) {
    Invoke("requestPay", {goodsId, cpOrderId, serverId, roleId});
}

std::string TovarekSDKAndroid::getUserId() { return ReadString("getUserId", Invoke("getUserId", {})); }

std::string TovarekSDKAndroid::getSDKVersion() { return ReadString("getSDKVersion", Invoke("getSDKVersion", {})); }

void TovarekSDKAndroid::trackEvent(const std::string& eventName, const std::string& eventKey,
                                   const std::string& eventValue) {
    Invoke("trackEvent", {eventName, eventKey, eventValue});
}

void TovarekSDKAndroid::ISSupportASTC(bool support) { Invoke("supportASTC", {support}); }

void TovarekSDKAndroid::StartAuthRealName(const std::string& url) { Invoke("startAuthRealName", {url}); }

void TovarekSDKAndroid::deleteAccount() { Invoke("deleteAccount", {}); }

std::string TovarekSDKAndroid::getDeviceManuf() {
    return ReadString("requestDeviceManuf", Invoke("requestDeviceManuf", {}));
}

std::string TovarekSDKAndroid::getDeviceModel() {
    return ReadString("requestDeviceModel", Invoke("requestDeviceModel", {}));
}

void TovarekSDKAndroid::loadHwSubscribeDetail(const std::string& ids) { Invoke("requestHwSubsDetails", {ids}); }

void TovarekSDKAndroid::openSubsCenter(const std::string& goodId) { Invoke("openSubsCenter", {goodId}); }

void TovarekSDKAndroid::QRCodeScan(int32_t app_id, const std::string& role_id, const std::string& role_name) {
    Invoke("qrCodeScan", {app_id, role_id, role_name});
}

void TovarekSDKAndroid::bazaarPay(const std::string& goodsId, const std::string& cpOrderId, const std::string& serverId,
                                  const std::string& roleId) {
    Invoke("requestBaZaarPay", {goodsId, cpOrderId, serverId, roleId});
}

bool TovarekSDKAndroid::isBind(const std::string& channel) {
    return ReadBool("requestIsBind", Invoke("requestIsBind", {channel}));
}

void TovarekSDKAndroid::showAlbumPermissonDialog() { Invoke("showPermissonDialog", {}); }

void TovarekSDKAndroid::setProtocolState(bool analytice_storage, bool ad_storage, bool ad_user_data,
                                         bool ad_presonalization) {
    Invoke("setProtocolState", {analytice_storage, ad_storage, ad_user_data, ad_presonalization});
}

}  // namespace kelm::platform
