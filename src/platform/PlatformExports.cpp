/*
 * Publishes the platform layer to Lua by binding C++ classes, constants and one enum to the names
 * scripts use. RegisterPlatformExports is the entry point and runs four helpers on the same
 * LuaEnv: the SDK layers with their event names, the SDK manager with its listener base, screen
 * capture, and the device level. The helpers keep no state of their own. The quoted names are what
 * scripts look up, while the member pointers beside them are checked by the compiler: renaming a
 * C++ member breaks the build, but a changed string shows up only when a script uses it.
 */
#include "platform/PlatformExports.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "platform/BrixEvent.h"
#include "platform/CaptureScreen.h"
#include "platform/CheckDeviceLevelUtil.h"
#include "platform/SdkMgr.h"
#include "platform/TovarekSDK.h"
#include "platform/TovarekSDKAndroid.h"
#include "platform/TovarekSDKImp.h"
#include "platform/TovarekSDKListener.h"

namespace kelm::platform {

using engine::Behaviour;
using engine::lua::LuaClass;
using engine::lua::LuaEnum;
using engine::lua::LuaEnv;

namespace {

// Binds three SDK classes and the event names, all under "tovareksdk". None of the three classes
// names a base here, so each spells out its own methods, and a method added to one does not appear
// on the others. The spellings differ between them and scripts depend on the difference: GetAdId
// on TovarekSDK is getAdId on the other two, and GetOpenUrl there is getOpenAppUrl on
// TovarekSDKImp and getOpenByUrl on TovarekSDKAndroid.
void RegisterSdkLayers(LuaEnv& env) {
    // GetInstance hands Lua the address of the object the C++ accessor refers to, so scripts and
    // host code act on the same one. The constants from FACEBOOK to DEV are turned into a
    // std::string inside their getters, so each read gives a new string, while the six from
    // BIND_ACCOUNT to COVER_LOGIN go out as a copy in their own type. These properties are given a
    // getter and no setter, unlike the writable ones on SdkMgr.
    LuaClass<TovarekSDK>(env, "TovarekSDK")
        .Namespace("tovareksdk")
        .Static("GetInstance", [] { return &TovarekSDK::GetInstance(); })
        .StaticProperty("FACEBOOK", [] { return std::string(TovarekSDK::FACEBOOK); })
        .StaticProperty("GOOGLE", [] { return std::string(TovarekSDK::GOOGLE); })
        .StaticProperty("APPLE", [] { return std::string(TovarekSDK::APPLE); })
        .StaticProperty("LINE", [] { return std::string(TovarekSDK::LINE); })
        .StaticProperty("VK", [] { return std::string(TovarekSDK::VK); })
        .StaticProperty("EMAIL", [] { return std::string(TovarekSDK::EMAIL); })
        .StaticProperty("GPG", [] { return std::string(TovarekSDK::GPG); })
        .StaticProperty("TOURIST", [] { return std::string(TovarekSDK::TOURIST); })
        .StaticProperty("GAMECENTER", [] { return std::string(TovarekSDK::GAMECENTER); })
        .StaticProperty("HUAWEI", [] { return std::string(TovarekSDK::HUAWEI); })
        .StaticProperty("TWITTER", [] { return std::string(TovarekSDK::TWITTER); })
        .StaticProperty("RELEASE", [] { return std::string(TovarekSDK::RELEASE); })
        .StaticProperty("FORMAL", [] { return std::string(TovarekSDK::FORMAL); })
        .StaticProperty("ADVANCE", [] { return std::string(TovarekSDK::ADVANCE); })
        .StaticProperty("DEV", [] { return std::string(TovarekSDK::DEV); })
        .StaticProperty("BIND_ACCOUNT", [] { return TovarekSDK::BIND_ACCOUNT; })
        .StaticProperty("UNBIND_ACCOUNT", [] { return TovarekSDK::UNBIND_ACCOUNT; })
        .StaticProperty("LOGIN", [] { return TovarekSDK::LOGIN; })
        .StaticProperty("VERIFY", [] { return TovarekSDK::VERIFY; })
        .StaticProperty("ENTER_GAME", [] { return TovarekSDK::ENTER_GAME; })
        .StaticProperty("COVER_LOGIN", [] { return TovarekSDK::COVER_LOGIN; })
        .Method("SetListener", &TovarekSDK::SetListener)
        .Method("SetDebug", &TovarekSDK::SetDebug)
        .Method("InitSDK", &TovarekSDK::InitSDK)
        .Method("InitTovarekConfig", &TovarekSDK::InitTovarekConfig)
        .Method("SupportPGS", &TovarekSDK::SupportPGS)
        .Method("CloseBuildNewAccount", &TovarekSDK::CloseBuildNewAccount)
        .Method("Login", &TovarekSDK::Login)
        .Method("ThirdBusness", &TovarekSDK::ThirdBusness)
        .Method("CreateRole", &TovarekSDK::CreateRole)
        .Method("GetFireBaseToken", &TovarekSDK::GetFireBaseToken)
        .Method("GetAppleRemotePushToken", &TovarekSDK::GetAppleRemotePushToken)
        .Method("GetAdId", &TovarekSDK::GetAdId)
        .Method("GetOpenUrl", &TovarekSDK::GetOpenUrl)
        .Method("OpenUrl", &TovarekSDK::OpenUrl)
        .Method("IsInstallApp", &TovarekSDK::IsInstallApp)
        .Method("RequestPermission", &TovarekSDK::RequestPermission)
        .Method("JumpToMoudle", &TovarekSDK::JumpToMoudle)
        .Method("UpdateRoleInfo", &TovarekSDK::UpdateRoleInfo)
        .Method("QueryUnreadMessageNumber", &TovarekSDK::QueryUnreadMessageNumber)
        .Method("GetAppsflyerID", &TovarekSDK::GetAppsflyerID)
        .Method("TrackEventMoreAttribute", &TovarekSDK::TrackEventMoreAttribute)
        .Method("TrackEvent", &TovarekSDK::TrackEvent)
        .Method("OpenMDA", &TovarekSDK::OpenMDA)
        .Method("Pay", &TovarekSDK::Pay)
        .Method("GetStorefront", &TovarekSDK::GetStorefront)
        .Method("OpenAccountModule", &TovarekSDK::OpenAccountModule)
        .Method("LoadGoodsDetail", &TovarekSDK::LoadGoodsDetail)
        .Method("FireBaseEvent", &TovarekSDK::FireBaseEvent)
        .Method("FireBaseEventMoreAttribute", &TovarekSDK::FireBaseEventMoreAttribute)
        .Method("GetDeviceId", &TovarekSDK::GetDeviceId)
        .Method("GetDeviceLanguage", &TovarekSDK::GetDeviceLanguage)
        .Method("InitDataSDK", &TovarekSDK::InitDataSDK)
        .Method("BrixTrackEvent", &TovarekSDK::BrixTrackEvent)
        .Method("BrixTrackUserEvent", &TovarekSDK::BrixTrackUserEvent)
        .Method("InitAdSDK", &TovarekSDK::InitAdSDK)
        .Method("ShowDebuggerView", &TovarekSDK::ShowDebuggerView)
        .Method("IsReady", &TovarekSDK::IsReady)
        .Method("ShowAd", &TovarekSDK::ShowAd)
        .Method("SelectCustomPic", &TovarekSDK::SelectCustomPic)
        .Method("GetSafeArea", &TovarekSDK::GetSafeArea)
        .Method("JumpBrixWeb", &TovarekSDK::JumpBrixWeb)
        .Method("JumpStore", &TovarekSDK::JumpStore)
        .Method("Share", &TovarekSDK::Share)
        .Method("GetDeviceMemInfos", &TovarekSDK::GetDeviceMemInfos)
        .Method("ShowToast", &TovarekSDK::ShowToast)
        .Method("IsEmulator", &TovarekSDK::IsEmulator)
        .Method("GetGrayControl", &TovarekSDK::GetGrayControl)
        .Method("LoadFBFriendsData", &TovarekSDK::LoadFBFriendsData)
        .Method("ShareToFacebook", &TovarekSDK::ShareToFacebook);
    // The accessor is getInstance with a small g here, where TovarekSDK has GetInstance, and Lua
    // treats the two as different names. Case matters within the class as well: SetDebug and
    // setDebug are two entries bound to two C++ members. openQuesitonWeb, needShowLoginLoading,
    // copyData and iptCoinsPay have no entry on TovarekSDK, so a script reaches them through this
    // class or, with copyData named copy, through TovarekSDKAndroid. Spellings such as Quesiton,
    // Busness and Moudle are part of the names scripts call.
    LuaClass<TovarekSDKImp>(env, "TovarekSDKImp")
        .Namespace("tovareksdk")
        .Static("getInstance", [] { return &TovarekSDKImp::getInstance(); })
        .Method("setListener", &TovarekSDKImp::setListener)
        .Method("SetDebug", &TovarekSDKImp::SetDebug)
        .Method("InitSDK", &TovarekSDKImp::InitSDK)
        .Method("InitTovarekConfig", &TovarekSDKImp::InitTovarekConfig)
        .Method("SupportPGS", &TovarekSDKImp::SupportPGS)
        .Method("CloseBuildNewAccount", &TovarekSDKImp::CloseBuildNewAccount)
        .Method("Login", &TovarekSDKImp::Login)
        .Method("ThirdBusness", &TovarekSDKImp::ThirdBusness)
        .Method("CreateRole", &TovarekSDKImp::CreateRole)
        .Method("getFireBaseToken", &TovarekSDKImp::getFireBaseToken)
        .Method("GetAppleRemotePushToken", &TovarekSDKImp::GetAppleRemotePushToken)
        .Method("getAdId", &TovarekSDKImp::getAdId)
        .Method("getOpenAppUrl", &TovarekSDKImp::getOpenAppUrl)
        .Method("OpenUrl", &TovarekSDKImp::OpenUrl)
        .Method("isInstallApp", &TovarekSDKImp::isInstallApp)
        .Method("RequestPermission", &TovarekSDKImp::RequestPermission)
        .Method("JumpToMoudle", &TovarekSDKImp::JumpToMoudle)
        .Method("UpdateRoleInfo", &TovarekSDKImp::UpdateRoleInfo)
        .Method("queryUnreadMessageNumber", &TovarekSDKImp::queryUnreadMessageNumber)
        .Method("getAppsflyerID", &TovarekSDKImp::getAppsflyerID)
        .Method("trackEventMoreAttribute", &TovarekSDKImp::trackEventMoreAttribute)
        .Method("TrackEvent", &TovarekSDKImp::TrackEvent)
        .Method("openMDA", &TovarekSDKImp::openMDA)
        .Method("Pay", &TovarekSDKImp::Pay)
        .Method("GetStorefront", &TovarekSDKImp::GetStorefront)
        .Method("OpenAccountModule", &TovarekSDKImp::OpenAccountModule)
        .Method("LoadGoodsDetail", &TovarekSDKImp::LoadGoodsDetail)
        .Method("firebaseEvent", &TovarekSDKImp::firebaseEvent)
        .Method("firebaseEventMoreAttribute", &TovarekSDKImp::firebaseEventMoreAttribute)
        .Method("GetDeviceId", &TovarekSDKImp::GetDeviceId)
        .Method("GetDeviceLanguage", &TovarekSDKImp::GetDeviceLanguage)
        .Method("InitDataSDK", &TovarekSDKImp::InitDataSDK)
        .Method("BrixTrackEvent", &TovarekSDKImp::BrixTrackEvent)
        .Method("BrixTrackUserEvent", &TovarekSDKImp::BrixTrackUserEvent)
        .Method("InitAdSDK", &TovarekSDKImp::InitAdSDK)
        .Method("ShowDebuggerView", &TovarekSDKImp::ShowDebuggerView)
        .Method("IsReady", &TovarekSDKImp::IsReady)
        .Method("ShowAd", &TovarekSDKImp::ShowAd)
        .Method("SelectCustomPic", &TovarekSDKImp::SelectCustomPic)
        .Method("GetSafeArea", &TovarekSDKImp::GetSafeArea)
        .Method("JumpBrixWeb", &TovarekSDKImp::JumpBrixWeb)
        .Method("JumpStore", &TovarekSDKImp::JumpStore)
        .Method("Share", &TovarekSDKImp::Share)
        .Method("GetDeviceMemInfos", &TovarekSDKImp::GetDeviceMemInfos)
        .Method("ShowToast", &TovarekSDKImp::ShowToast)
        .Method("IsEmulator", &TovarekSDKImp::IsEmulator)
        .Method("GetGrayControl", &TovarekSDKImp::GetGrayControl)
        .Method("loadFBFriendsData", &TovarekSDKImp::loadFBFriendsData)
        .Method("ShareToFacebook", &TovarekSDKImp::ShareToFacebook)
        .Method("setDebug", &TovarekSDKImp::setDebug)
        .Method("openQuesitonWeb", &TovarekSDKImp::openQuesitonWeb)
        .Method("needShowLoginLoading", &TovarekSDKImp::needShowLoginLoading)
        .Method("copyData", &TovarekSDKImp::copyData)
        .Method("iptCoinsPay", &TovarekSDKImp::iptCoinsPay)
        .Method("GetSafeArea", &TovarekSDKImp::GetSafeArea);
    // This list is not a superset of the other two. GetAppleRemotePushToken, GetStorefront,
    // GetSafeArea, OpenUrl and isInstallApp have no entry here, so a script holding this object
    // can't call them by those names. In return, the entries from unbind to setProtocolState are
    // found on this class alone. Pay and pay, and likewise TrackEvent and trackEvent, differ only
    // in their first letter but are bound to separate C++ members, so changing the case in a
    // script changes which function runs.
    LuaClass<TovarekSDKAndroid>(env, "TovarekSDKAndroid")
        .Namespace("tovareksdk")
        .Static("getInstance", [] { return &TovarekSDKAndroid::getInstance(); })
        .Method("setListener", &TovarekSDKAndroid::setListener)
        .Method("setDebug", &TovarekSDKAndroid::setDebug)
        .Method("initSDK", &TovarekSDKAndroid::initSDK)
        .Method("initTovarekConfig", &TovarekSDKAndroid::initTovarekConfig)
        .Method("supportPGS", &TovarekSDKAndroid::supportPGS)
        .Method("CloseBuildNewAccount", &TovarekSDKAndroid::CloseBuildNewAccount)
        .Method("Login", &TovarekSDKAndroid::Login)
        .Method("thirdBusness", &TovarekSDKAndroid::thirdBusness)
        .Method("CreateRole", &TovarekSDKAndroid::CreateRole)
        .Method("getFireBaseToken", &TovarekSDKAndroid::getFireBaseToken)
        .Method("getAdId", &TovarekSDKAndroid::getAdId)
        .Method("getOpenByUrl", &TovarekSDKAndroid::getOpenByUrl)
        .Method("requestPermission", &TovarekSDKAndroid::requestPermission)
        .Method("jumpToMoudle", &TovarekSDKAndroid::jumpToMoudle)
        .Method("updateRoleInfo", &TovarekSDKAndroid::updateRoleInfo)
        .Method("queryUnreadMessageNumber", &TovarekSDKAndroid::queryUnreadMessageNumber)
        .Method("getAppsflyerId", &TovarekSDKAndroid::getAppsflyerId)
        .Method("trackEventMoreAttribute", &TovarekSDKAndroid::trackEventMoreAttribute)
        .Method("TrackEvent", &TovarekSDKAndroid::TrackEvent)
        .Method("openMDA", &TovarekSDKAndroid::openMDA)
        .Method("Pay", &TovarekSDKAndroid::Pay)
        .Method("OpenAccountModule", &TovarekSDKAndroid::OpenAccountModule)
        .Method("LoadGoodsDetail", &TovarekSDKAndroid::LoadGoodsDetail)
        .Method("firebaseEvent", &TovarekSDKAndroid::firebaseEvent)
        .Method("firebaseEventMoreAttribute", &TovarekSDKAndroid::firebaseEventMoreAttribute)
        .Method("getDeviceId", &TovarekSDKAndroid::getDeviceId)
        .Method("GetDeviceLanguage", &TovarekSDKAndroid::GetDeviceLanguage)
        .Method("initdatasdk", &TovarekSDKAndroid::initdatasdk)
        .Method("BrixTrackEvent", &TovarekSDKAndroid::BrixTrackEvent)
        .Method("BrixTrackUserEvent", &TovarekSDKAndroid::BrixTrackUserEvent)
        .Method("initAdSDK", &TovarekSDKAndroid::initAdSDK)
        .Method("ShowDebuggerView", &TovarekSDKAndroid::ShowDebuggerView)
        .Method("IsReady", &TovarekSDKAndroid::IsReady)
        .Method("showAd", &TovarekSDKAndroid::showAd)
        .Method("SelectCustomPic", &TovarekSDKAndroid::SelectCustomPic)
        .Method("JumpBrixWeb", &TovarekSDKAndroid::JumpBrixWeb)
        .Method("JumpStore", &TovarekSDKAndroid::JumpStore)
        .Method("share", &TovarekSDKAndroid::share)
        .Method("GetDeviceMemInfos", &TovarekSDKAndroid::GetDeviceMemInfos)
        .Method("ShowToast", &TovarekSDKAndroid::ShowToast)
        .Method("isEmulator", &TovarekSDKAndroid::isEmulator)
        .Method("GetGrayControl", &TovarekSDKAndroid::GetGrayControl)
        .Method("loadFBFriendsData", &TovarekSDKAndroid::loadFBFriendsData)
        .Method("ShareToFacebook", &TovarekSDKAndroid::ShareToFacebook)
        .Method("isDebug", &TovarekSDKAndroid::isDebug)
        .Method("openQuesitonWeb", &TovarekSDKAndroid::openQuesitonWeb)
        .Method("needShowLoginLoading", &TovarekSDKAndroid::needShowLoginLoading)
        .Method("copy", &TovarekSDKAndroid::copy)
        .Method("iptCoinsPay", &TovarekSDKAndroid::iptCoinsPay)
        .Method("unbind", &TovarekSDKAndroid::unbind)
        .Method("bind", &TovarekSDKAndroid::bind)
        .Method("pay", &TovarekSDKAndroid::pay)
        .Method("getUserId", &TovarekSDKAndroid::getUserId)
        .Method("getSDKVersion", &TovarekSDKAndroid::getSDKVersion)
        .Method("trackEvent", &TovarekSDKAndroid::trackEvent)
        .Method("ISSupportASTC", &TovarekSDKAndroid::ISSupportASTC)
        .Method("StartAuthRealName", &TovarekSDKAndroid::StartAuthRealName)
        .Method("deleteAccount", &TovarekSDKAndroid::deleteAccount)
        .Method("getDeviceManuf", &TovarekSDKAndroid::getDeviceManuf)
        .Method("getDeviceModel", &TovarekSDKAndroid::getDeviceModel)
        .Method("loadHwSubscribeDetail", &TovarekSDKAndroid::loadHwSubscribeDetail)
        .Method("openSubsCenter", &TovarekSDKAndroid::openSubsCenter)
        .Method("QRCodeScan", &TovarekSDKAndroid::QRCodeScan)
        .Method("bazaarPay", &TovarekSDKAndroid::bazaarPay)
        .Method("isBind", &TovarekSDKAndroid::isBind)
        .Method("showAlbumPermissonDialog", &TovarekSDKAndroid::showAlbumPermissonDialog)
        .Method("setProtocolState", &TovarekSDKAndroid::setProtocolState);
    // Kept in a variable, unlike the classes above, because the loop below adds the properties one
    // at a time.
    auto events = LuaClass<BrixEvent>(env, "BrixEvent");
    events.Namespace("tovareksdk");
    // Walking the table means a constant added to BrixEvent::All() reaches Lua without a change
    // here. The pair is bound by reference to the table's own entry, so nothing is copied until
    // the text is taken.
    for (const auto& [field, value] : BrixEvent::All()) {
        // A std::string of its own for each property: the lambda captures it by value, so the
        // getter still has its text after the loop has moved on. Returning the raw pointer instead
        // would change the getter's type from std::string to const char*.
        const std::string text = value;
        // The first half of the pair becomes the property name and the second half its value, so
        // the pair DMA_AUTH_RESULT and "dma_auth_result" makes BrixEvent.DMA_AUTH_RESULT read
        // "dma_auth_result". As with the SDK constants, there is a getter and no setter.
        events.StaticProperty(field, [text] { return text; });
    }
}

// Binds the listener and then the manager that derives from it. Most of the manager is static and
// can be called without an object; the entries added with Method, from SelectPictureResult to the
// end, need an SdkMgr instance, which scripts can get from the ins property.
void RegisterSdkMgr(LuaEnv& env) {
    // Registered ahead of SdkMgr, which names this class as its base. BrixNativeBack is bound here
    // and not repeated in the SdkMgr list below.
    LuaClass<TovarekSDKListener, Behaviour>(env, "TovarekSDKListener")
        .Namespace("tovareksdk")
        .Method("BrixNativeBack", &TovarekSDKListener::BrixNativeBack);
    // SdkMgr sets no namespace, though its base sits in "tovareksdk". The ins property gives out a
    // plain pointer and wraps an assigned one in an engine::Ref, while tovarekSDKInstance is a
    // plain pointer both ways. SupportChatMessageCount is an atomic, so it goes through load and
    // store; a script that reads 3 and writes 4 does so in two steps and overwrites any count
    // stored in between. SetUnreadMessageFetchUid is bound twice through lambdas that fix the
    // arguments: the static entry takes a string, the instance entry takes none.
    LuaClass<SdkMgr, TovarekSDKListener>(env, "SdkMgr")
        .StaticProperty(
            "ins", [] { return SdkMgr::ins.Get(); }, [](SdkMgr* m) { SdkMgr::ins = engine::Ref<SdkMgr>(m); })
        .StaticField("SDKInitSuccess", &SdkMgr::SDKInitSuccess)
        .StaticField("SDKInitFailMsg", &SdkMgr::SDKInitFailMsg)
        .StaticProperty(
            "tovarekSDKInstance", [] { return SdkMgr::tovarekSDKInstance; },
            [](TovarekSDK* sdk) { SdkMgr::tovarekSDKInstance = sdk; })
        .StaticProperty(
            "SupportChatMessageCount", [] { return SdkMgr::SupportChatMessageCount.load(); },
            [](int32_t n) { SdkMgr::SupportChatMessageCount.store(n); })
        .Static("InitSDK", &SdkMgr::InitSDK)
        .Static("Init", &SdkMgr::Init)
        .Static("InitAdSDK", &SdkMgr::InitAdSDK)
        .Static("ShowDebuggerView", &SdkMgr::ShowDebuggerView)
        .Static("InitChatSDK", &SdkMgr::InitChatSDK)
        .Static("openMDA", &SdkMgr::openMDA)
        .Static("CallSdk", &SdkMgr::CallSdk)
        .Static("getAvailableMemory", &SdkMgr::getAvailableMemory)
        .Static("CrashReportSetUserId", &SdkMgr::CrashReportSetUserId)
        .Static("OpenBrowser", &SdkMgr::OpenBrowser)
        .Static("fbShareLink", &SdkMgr::fbShareLink)
        .Static("SendNotify", &SdkMgr::SendNotify)
        .Static("StopNotify", &SdkMgr::StopNotify)
        .Static("ClearAllNotify", &SdkMgr::ClearAllNotify)
        .Static("InitSupportChat", &SdkMgr::InitSupportChat)
        .Static("SetUserInfo", &SdkMgr::SetUserInfo)
        .Static("SetLanguage", &SdkMgr::SetLanguage)
        .Static("SetUnreadMessageFetchUid", [](const std::string& str) { SdkMgr::SetUnreadMessageFetchUid(str); })
        .Static("ShowSupportChatOP", &SdkMgr::ShowSupportChatOP)
        .Static("ShowConversation", &SdkMgr::ShowConversation)
        .Static("ShowFAQList", &SdkMgr::ShowFAQList)
        .Static("ShowSingleFAQ", &SdkMgr::ShowSingleFAQ)
        .Static("ShowFAQSection", &SdkMgr::ShowFAQSection)
        .Static("ShowAd", &SdkMgr::ShowAd)
        .Method("SelectPictureResult", &SdkMgr::SelectPictureResult)
        .Method("SetDeviceToken", &SdkMgr::SetDeviceToken)
        .Method("JavaCallLua", &SdkMgr::JavaCallLua)
        .Method("NotificationOnAction", &SdkMgr::NotificationOnAction)
        .Method("OnSupportChatInitialized", &SdkMgr::OnSupportChatInitialized)
        .Method("OnSupportChatMessageArrived", &SdkMgr::OnSupportChatMessageArrived)
        .Method("SetUnreadMessageFetchUid", [](SdkMgr& m) { m.SetUnreadMessageFetchUid(); });
}

// Puts the class under "Tovarek.Common", not "tovareksdk" like the SDK classes. Each construction
// from Lua creates another scene object, so a script that captures often should keep one component
// and reuse it. Capture returns nothing: the texture arrives later through the callback, and a
// refused size shows only in the log.
void RegisterCapture(LuaEnv& env) {
    // A capture component made from Lua lives on a scene object of its own.
    LuaClass<CaptureScreen, Behaviour>(env, "CaptureScreen")
        .Namespace("Tovarek.Common")
        .Constructor([] { return engine::GameObject::Create("CaptureScreen")->AddComponent<CaptureScreen>(); })
        .Method("Capture", &CaptureScreen::Capture);
}

// Binds the level enum and the function that computes it. The two meet as plain integers: the
// function's result is compared with the enum's numbers in Lua, so both sides must agree on them.
void RegisterDeviceLevel(LuaEnv& env) {
    // The numbers are written out by hand and must match DeviceLevel in CheckDeviceLevelUtil.h. If
    // a level were added or renumbered there alone, scripts would compare against the old values
    // and the compiler would not notice.
    LuaEnum(env, "DeviceLevel", {{"Low", 0}, {"Mid", 1}, {"High", 2}});
    // The lambda casts the enum class to int32_t, since a scoped enum does not convert to an
    // integer by itself. A Mid device therefore returns 1, equal to the Mid entry above.
    LuaClass<CheckDeviceLevelUtil>(env, "CheckDeviceLevelUtil")
        .Namespace("tovareksdk")
        .Static("GetDevicePerformanceLevel",
                [] { return static_cast<int32_t>(CheckDeviceLevelUtil::GetDevicePerformanceLevel()); });
}

}  // namespace

// Call this with the Lua environment before any script uses these names. It first calls StaticType
// on CaptureScreen and SdkMgr and drops the results; the void casts mark that as intended, so the
// two lines are not leftovers to be tidied away. The four helpers then run in a fixed order, each
// adding to the same environment.
void RegisterPlatformExports(LuaEnv& env) {
    (void)CaptureScreen::StaticType();
    (void)SdkMgr::StaticType();
    // Runs before RegisterSdkMgr, so TovarekSDK is already bound when SdkMgr's tovarekSDKInstance
    // property, which passes TovarekSDK pointers in and out, is added.
    RegisterSdkLayers(env);
    RegisterSdkMgr(env);
    // This and the device level share no types with the SDK bindings or with each other, so their
    // place in the order does not matter to those.
    RegisterCapture(env);
    RegisterDeviceLevel(env);
}

}  // namespace kelm::platform
