// The publisher SDK over JNI against the stand-in activity: every operation of the three
// layers with the Java method, signature and arguments the activity recorded, the answers
// coming back through the inbound route, and the SDK manager's failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/BuildStage.h"
#include "engine/core/GameObject.h"
#include "engine/java/JavaMessages.h"
#include "jni/JniTest.h"
#include "lua/LuaEventRegistry.h"
#include "platform/SdkMgr.h"
#include "platform/SupportChatBridge.h"
#include "platform/TovarekSDK.h"
#include "platform/TovarekSDKAndroid.h"
#include "platform/TovarekSDKImp.h"
#include "platform/TovarekSDKListener.h"
#include "support/LogCapture.h"
#include "support/LuaContentTest.h"
#include "support/TempDir.h"

using namespace kelm;
using engine::JavaObject;
using engine::JavaValue;
using engine::LogLevel;
using platform::SdkMgr;
using platform::TovarekSDK;
using platform::TovarekSDKAndroid;
using platform::TovarekSDKImp;

namespace {

// A component with an empty callback. The table test only needs a live listener to hand to
// SetListener; no answer is expected to come back through it.
class SdkListener : public platform::TovarekSDKListener {
    KELM_COMPONENT(SdkListener, platform::TovarekSDKListener)
public:
    void BrixNativeBack(const std::string&) override {}
};

// Lua over a packed project, the JNI bridge current, the stand-in activity installed.
class JniSdkTest : public test::LuaContentTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::JniBridge()) << "no Java VM";
        engine::JavaBridge::SetCurrent(test::JniBridge());
        engine::JavaMessages::Clear();
        activity = Obj(java().CallStatic(kActivity, "install", {}));
        ASSERT_TRUE(activity);
        TovarekSDKAndroid::ResetInstance();
        // The stage is process-wide, like the bridge and the Android instance; TearDown sets it
        // back to an empty string so that a later test does not run with "formal".
        core::BuildStage::set_stage("formal");
        test::TempDir project;
        // The project holds one module that returns an empty table. The tests bring their own Lua
        // through Run, so nothing more is needed on disk.
        project.Write("BundleResources/Lua/empty.lua", std::string("return {}"));
        StartLua(project);
    }
    // Undoes SetUp. The event registry is cleared while Lua is still up, because a test may have
    // registered Lua functions in it that belong to the state which the base's TearDown then takes
    // down. The activity is uninstalled after that, and the current bridge is dropped once the
    // Java calls are done.
    void TearDown() override {
        lua::LuaEventRegistry::Clear();
        LuaContentTest::TearDown();
        java().CallStatic(kActivity, "uninstall", {});
        TovarekSDKAndroid::ResetInstance();
        engine::JavaMessages::Clear();
        engine::JavaBridge::SetCurrent(nullptr);
        core::BuildStage::set_stage("");
    }

    // Goes to the process's bridge directly and not through the current one, so the helpers here
    // don't depend on which bridge is installed at the moment. It dereferences the pointer, which
    // SetUp asserts to be non-null first.
    static engine::JavaBridge& java() { return *test::JniBridge(); }
    // Gives null for a value that holds no object, for example a void result, so callers can test
    // the outcome with a plain ASSERT_TRUE.
    static JavaObject Obj(const JavaValue& v) {
        auto* o = std::get_if<JavaObject>(&v);
        return o ? *o : nullptr;
    }
    // The activity's records: "name signature args" each.
    std::vector<std::string> Recorded() {
        std::vector<std::string> out;
        const int n = std::get<int32_t>(java().Call(activity, "callCount", {}));
        for (int i = 0; i < n; ++i) {
            const std::vector<JavaValue> at = {JavaValue(int32_t{i})};
            // Three calls fetch the parts of record i and join them with single spaces. A call
            // without arguments has an empty last part, so its record ends in a space: "getAdId
            // ()Ljava/lang/String; ". The table's expected text is joined the same way and ends in
            // the same space.
            out.push_back(std::get<std::string>(java().Call(activity, "callName", at)) + " " +
                          std::get<std::string>(java().Call(activity, "callSignature", at)) + " " +
                          std::get<std::string>(java().Call(activity, "callArgs", at)));
        }
        return out;
    }

    static constexpr const char* kActivity = "com.kelm.test.StandInActivity";
    JavaObject activity;
};

}  // namespace

// Drives the facade, the platform layer and the Android layer from one table. A row names the
// operation, runs it, and gives the single Java call it must cause together with the value it must
// return. Argument values are mostly the parameter names, so two swapped strings show up in the
// record even though their signature is the same.
TEST_F(JniSdkTest, EveryOperationReachesItsJavaMethodWithItsSignatureAndArguments) {
    TovarekSDK& sdk = TovarekSDK::GetInstance();
    TovarekSDKImp& imp = TovarekSDKImp::getInstance();
    TovarekSDKAndroid& android = TovarekSDKAndroid::getInstance();
    ASSERT_TRUE(android.ao);
    SdkListener* listener = Make("SdkListener")->AddComponent<SdkListener>();
    // Operations without a result return an empty JavaValue from their lambda, which lets void and
    // non-void rows share one type and one comparison. The lambdas capture by reference and run
    // inside this test, while the instances and the listener are alive.
    const struct {
        const char* op;
        std::function<JavaValue()> call;
        const char* java;  // null: nothing reaches Java
        const char* signature;
        const char* args;
        JavaValue result;
    } rows[] = {
        {"facade SetListener",
         [&] {
             // The listener crosses to Java as the name of its game object, not as a reference;
             // the object was made with the name SdkListener, which is the string expected here.
             sdk.SetListener(listener);
             return JavaValue();
         },
         "setListenerObjectName", "(Ljava/lang/String;)V", "S:SdkListener", JavaValue()},
        {"facade SetDebug",
         [&] {
             sdk.SetDebug(true);
             return JavaValue();
         },
         "requestDebug", "(Z)V", "Z:true", JavaValue()},
        {"facade InitSDK",
         [&] {
             sdk.InitSDK(10, 11, "device_language", "res_version", true);
             return JavaValue();
         },
         "requestInit", "(IILjava/lang/String;Ljava/lang/String;Z)V",
         "I:10|I:11|S:device_language|S:res_version|Z:true", JavaValue()},
        {"facade InitTovarekConfig",
         [&] {
             sdk.InitTovarekConfig("configFileName");
             return JavaValue();
         },
         "initTovarekConfig", "(Ljava/lang/String;)V", "S:configFileName", JavaValue()},
        {"facade SupportPGS",
         [&] {
             sdk.SupportPGS(true);
             return JavaValue();
         },
         "supportPGS", "(Z)V", "Z:true", JavaValue()},
        {"facade CloseBuildNewAccount",
         [&] {
             // The Java method is named for opening and this one for closing, yet the flag goes
             // over unchanged: true arrives as Z:true.
             sdk.CloseBuildNewAccount(true);
             return JavaValue();
         },
         "openBuildNewAccount", "(Z)V", "Z:true", JavaValue()},
        {"facade Login",
         [&] {
             sdk.Login("language", "thirdChannel", 12);
             return JavaValue();
         },
         "requestLogin", "(Ljava/lang/String;Ljava/lang/String;I)V", "S:language|S:thirdChannel|I:12", JavaValue()},
        {"facade ThirdBusness",
         [&] {
             sdk.ThirdBusness(10, "thirdChannel");
             return JavaValue();
         },
         "thirdBusness", "(ILjava/lang/String;)V", "I:10|S:thirdChannel", JavaValue()},
        {"facade CreateRole",
         [&] {
             sdk.CreateRole("language");
             return JavaValue();
         },
         "requestCreateRole", "(Ljava/lang/String;)V", "S:language", JavaValue()},
        {"facade GetFireBaseToken",
         [&] {
             sdk.GetFireBaseToken();
             return JavaValue();
         },
         "getFireBaseToken", "()V", "", JavaValue()},
        {"facade GetAppleRemotePushToken",
         [&] {
             // Expects no Java call at all; the loop then checks that the activity's records stay
             // empty.
             sdk.GetAppleRemotePushToken();
             return JavaValue();
         },
         nullptr, "", "", JavaValue()},
        {"facade GetAdId", [&] { return JavaValue(sdk.GetAdId()); }, "getAdId", "()Ljava/lang/String;", "",
         JavaValue(std::string("getAdId:answer"))},
        {"facade GetOpenUrl", [&] { return JavaValue(sdk.GetOpenUrl()); }, "getOpenByUrl", "()Ljava/lang/String;", "",
         JavaValue(std::string("getOpenByUrl:answer"))},
        {"facade OpenUrl", [&] { return JavaValue(sdk.OpenUrl("url")); }, nullptr, "", "", JavaValue(false)},
        {"facade IsInstallApp", [&] { return JavaValue(sdk.IsInstallApp("scheme")); }, nullptr, "", "",
         JavaValue(false)},
        {"facade RequestPermission",
         [&] {
             // JNI finds a method by its exact name, so the spelling requestPermisson in this row
             // is part of the contract with the Java class and has to change on both sides or not
             // at all.
             sdk.RequestPermission("permission", 11);
             return JavaValue();
         },
         "requestPermisson", "(Ljava/lang/String;I)V", "S:permission|I:11", JavaValue()},
        {"facade JumpToMoudle",
         [&] {
             sdk.JumpToMoudle("moudle");
             return JavaValue();
         },
         "jumpToEntry", "(Ljava/lang/String;)V", "S:moudle", JavaValue()},
        {"facade UpdateRoleInfo",
         [&] {
             // Seven Strings in a row: the signature would match in any order, so only the args
             // column pins which value goes into which position.
             sdk.UpdateRoleInfo("languageCode", "sdkAccountId", "cpAccountId", "playerId", "serverId", "nickName",
                                "headBase64");
             return JavaValue();
         },
         "updateUserInfo",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
         "String;Ljava/lang/String;)V",
         "S:languageCode|S:sdkAccountId|S:cpAccountId|S:playerId|S:serverId|S:nickName|S:headBase64", JavaValue()},
        {"facade QueryUnreadMessageNumber",
         [&] {
             sdk.QueryUnreadMessageNumber();
             return JavaValue();
         },
         "queryUnreadMessageNumber", "()V", "", JavaValue()},
        {"facade GetAppsflyerID", [&] { return JavaValue(sdk.GetAppsflyerID()); }, "getAppsFlyerId",
         "()Ljava/lang/String;", "", JavaValue(std::string("getAppsFlyerId:answer"))},
        {"facade TrackEventMoreAttribute",
         [&] {
             // Shares the Java name trackEvent with the TrackEvent row below. The two are
             // overloads told apart by the descriptor alone: two Strings here, three there. The
             // requestFireBaseEvent rows form the same kind of pair.
             sdk.TrackEventMoreAttribute("eventName", "eventInfo");
             return JavaValue();
         },
         "trackEvent", "(Ljava/lang/String;Ljava/lang/String;)V", "S:eventName|S:eventInfo", JavaValue()},
        {"facade TrackEvent",
         [&] {
             sdk.TrackEvent("eventName", "eventKey", "eventValue");
             return JavaValue();
         },
         "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         "S:eventName|S:eventKey|S:eventValue", JavaValue()},
        {"facade OpenMDA",
         [&] {
             sdk.OpenMDA("userProtocolUrl", "privateProtocolUrl", true);
             return JavaValue();
         },
         "openMDA", "(Ljava/lang/String;Ljava/lang/String;Z)V", "S:userProtocolUrl|S:privateProtocolUrl|Z:true",
         JavaValue()},
        {"facade Pay",
         [&] {
             sdk.Pay("goodId", "cpOrderId", "serverId", "roleId");
             return JavaValue();
         },
         "requestPay", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         "S:goodId|S:cpOrderId|S:serverId|S:roleId", JavaValue()},
        {"facade GetStorefront",
         [&] {
             sdk.GetStorefront();
             return JavaValue();
         },
         nullptr, "", "", JavaValue()},
        {"facade OpenAccountModule",
         [&] {
             sdk.OpenAccountModule();
             return JavaValue();
         },
         "openAccountModule", "()V", "", JavaValue()},
        {"facade LoadGoodsDetail",
         [&] {
             sdk.LoadGoodsDetail("dataResource", 11);
             return JavaValue();
         },
         "loadGoodsDetail", "(Ljava/lang/String;I)V", "S:dataResource|I:11", JavaValue()},
        {"facade FireBaseEvent",
         [&] {
             sdk.FireBaseEvent("event_name", "key", "event_info");
             return JavaValue();
         },
         "requestFireBaseEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         "S:event_name|S:key|S:event_info", JavaValue()},
        {"facade FireBaseEventMoreAttribute",
         [&] {
             sdk.FireBaseEventMoreAttribute("event_name", "event_info");
             return JavaValue();
         },
         "requestFireBaseEvent", "(Ljava/lang/String;Ljava/lang/String;)V", "S:event_name|S:event_info", JavaValue()},
        {"facade GetDeviceId", [&] { return JavaValue(sdk.GetDeviceId()); }, "getDeviceID", "()Ljava/lang/String;", "",
         JavaValue(std::string("getDeviceID:answer"))},
        {"facade GetDeviceLanguage", [&] { return JavaValue(sdk.GetDeviceLanguage()); }, "requestDeviceLanguage",
         "()Ljava/lang/String;", "", JavaValue(std::string("requestDeviceLanguage:answer"))},
        {"facade InitDataSDK",
         [&] {
             sdk.InitDataSDK("distinctId");
             return JavaValue();
         },
         "initDataSdk", "(Ljava/lang/String;)V", "S:distinctId", JavaValue()},
        {"facade BrixTrackEvent",
         [&] {
             sdk.BrixTrackEvent("eventName", "eventValues");
             return JavaValue();
         },
         "reportEventData", "(Ljava/lang/String;Ljava/lang/String;)V", "S:eventName|S:eventValues", JavaValue()},
        {"facade BrixTrackUserEvent",
         [&] {
             sdk.BrixTrackUserEvent("eventParams");
             return JavaValue();
         },
         "reportUserEvent", "(Ljava/lang/String;)V", "S:eventParams", JavaValue()},
        {"facade InitAdSDK",
         [&] {
             sdk.InitAdSDK(10, "game_slot_ids");
             return JavaValue();
         },
         "initAdSDK", "(ILjava/lang/String;)V", "I:10|S:game_slot_ids", JavaValue()},
        {"facade ShowDebuggerView",
         [&] {
             sdk.ShowDebuggerView();
             return JavaValue();
         },
         "showDebugger", "()V", "", JavaValue()},
        {"facade IsReady", [&] { return JavaValue(sdk.IsReady("gameslotId")); }, "isReady", "(Ljava/lang/String;)Z",
         "S:gameslotId", JavaValue(true)},
        {"facade ShowAd",
         [&] {
             sdk.ShowAd("game_slot_id");
             return JavaValue();
         },
         "show", "(Ljava/lang/String;)V", "S:game_slot_id", JavaValue()},
        {"facade SelectCustomPic",
         [&] {
             // The flag does not cross as a boolean: true becomes the String "1", hence a
             // signature that starts with a String and not with Z. The false case is checked after
             // the table.
             sdk.SelectCustomPic(true, 11, 12);
             return JavaValue();
         },
         "selectCustomImage", "(Ljava/lang/String;II)V", "S:1|I:11|I:12", JavaValue()},
        {"facade GetSafeArea", [&] { return JavaValue(sdk.GetSafeArea()); }, nullptr, "", "", JavaValue(std::string())},
        {"facade JumpBrixWeb",
         [&] {
             sdk.JumpBrixWeb("jumpInfo");
             return JavaValue();
         },
         "jumpBrixWeb", "(Ljava/lang/String;)V", "S:jumpInfo", JavaValue()},
        {"facade JumpStore",
         [&] {
             sdk.JumpStore("packName");
             return JavaValue();
         },
         "jumpGooglePlayStore", "(Ljava/lang/String;)V", "S:packName", JavaValue()},
        {"facade Share",
         [&] {
             sdk.Share("channel", 11, "path", "content");
             return JavaValue();
         },
         "share", "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;)V", "S:channel|I:11|S:path|S:content",
         JavaValue()},
        {"facade GetDeviceMemInfos", [&] { return JavaValue(sdk.GetDeviceMemInfos()); }, "getDeviceMemoryInfo",
         "()Ljava/lang/String;", "", JavaValue(std::string("getDeviceMemoryInfo:answer"))},
        {"facade ShowToast",
         [&] {
             sdk.ShowToast("msg");
             return JavaValue();
         },
         "showToast", "(Ljava/lang/String;)V", "S:msg", JavaValue()},
        {"facade IsEmulator", [&] { return JavaValue(sdk.IsEmulator()); }, "checkEmulator", "()Z", "", JavaValue(true)},
        {"facade GetGrayControl",
         [&] {
             sdk.GetGrayControl();
             return JavaValue();
         },
         "getControl", "()V", "", JavaValue()},
        {"facade LoadFBFriendsData",
         [&] {
             sdk.LoadFBFriendsData();
             return JavaValue();
         },
         "loadFriends", "()V", "", JavaValue()},
        {"facade ShareToFacebook",
         [&] {
             sdk.ShareToFacebook("link");
             return JavaValue();
         },
         "shareInviteLink", "(Ljava/lang/String;)V", "S:link", JavaValue()},
        {"platform setDebug",
         [&] {
             // The same Java method as the facade's SetDebug row, reached here one layer further
             // down, so a failure in just one of the two rows tells which layer changed.
             imp.setDebug(true);
             return JavaValue();
         },
         "requestDebug", "(Z)V", "Z:true", JavaValue()},
        {"platform openQuesitonWeb",
         [&] {
             imp.openQuesitonWeb();
             return JavaValue();
         },
         nullptr, "", "", JavaValue()},
        {"platform needShowLoginLoading",
         [&] {
             imp.needShowLoginLoading(true);
             return JavaValue();
         },
         "needShowLoginLoading", "(Z)V", "Z:true", JavaValue()},
        {"platform copyData", [&] { return JavaValue(imp.copyData("str")); }, "copy", "(Ljava/lang/String;)Z", "S:str",
         JavaValue(true)},
        {"platform iptCoinsPay",
         [&] {
             // The product id comes last here, while the pay and bazaarPay rows put the goods id
             // first. All of them take four Strings and share one descriptor, so mixing up the two
             // orders would show in the args column and not in the signature.
             imp.iptCoinsPay("cp_orderId", "serverId", "roleId", "productId");
             return JavaValue();
         },
         "iptCoinsPay", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         "S:cp_orderId|S:serverId|S:roleId|S:productId", JavaValue()},
        {"platform GetSafeArea", [&] { return JavaValue(imp.GetSafeArea()); }, nullptr, "", "",
         JavaValue(std::string())},
        {"android unbind",
         [&] {
             android.unbind("channel");
             return JavaValue();
         },
         "requestUnBind", "(Ljava/lang/String;)V", "S:channel", JavaValue()},
        {"android bind",
         [&] {
             android.bind("channel");
             return JavaValue();
         },
         "requestBind", "(Ljava/lang/String;)V", "S:channel", JavaValue()},
        {"android pay",
         [&] {
             android.pay("goodsId", "cpOrderId", "serverId", "roleId");
             return JavaValue();
         },
         "requestPay", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         "S:goodsId|S:cpOrderId|S:serverId|S:roleId", JavaValue()},
        {"android getUserId", [&] { return JavaValue(android.getUserId()); }, "getUserId", "()Ljava/lang/String;", "",
         JavaValue(std::string("getUserId:answer"))},
        {"android getSDKVersion", [&] { return JavaValue(android.getSDKVersion()); }, "getSDKVersion",
         "()Ljava/lang/String;", "", JavaValue(std::string("getSDKVersion:answer"))},
        {"android trackEvent",
         [&] {
             android.trackEvent("eventName", "eventKey", "eventValue");
             return JavaValue();
         },
         "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         "S:eventName|S:eventKey|S:eventValue", JavaValue()},
        {"android ISSupportASTC",
         [&] {
             android.ISSupportASTC(true);
             return JavaValue();
         },
         "supportASTC", "(Z)V", "Z:true", JavaValue()},
        {"android StartAuthRealName",
         [&] {
             android.StartAuthRealName("url");
             return JavaValue();
         },
         "startAuthRealName", "(Ljava/lang/String;)V", "S:url", JavaValue()},
        {"android deleteAccount",
         [&] {
             android.deleteAccount();
             return JavaValue();
         },
         "deleteAccount", "()V", "", JavaValue()},
        {"android getDeviceManuf", [&] { return JavaValue(android.getDeviceManuf()); }, "requestDeviceManuf",
         "()Ljava/lang/String;", "", JavaValue(std::string("requestDeviceManuf:answer"))},
        {"android getDeviceModel", [&] { return JavaValue(android.getDeviceModel()); }, "requestDeviceModel",
         "()Ljava/lang/String;", "", JavaValue(std::string("requestDeviceModel:answer"))},
        {"android loadHwSubscribeDetail",
         [&] {
             android.loadHwSubscribeDetail("ids");
             return JavaValue();
         },
         "requestHwSubsDetails", "(Ljava/lang/String;)V", "S:ids", JavaValue()},
        {"android openSubsCenter",
         [&] {
             android.openSubsCenter("goodId");
             return JavaValue();
         },
         "openSubsCenter", "(Ljava/lang/String;)V", "S:goodId", JavaValue()},
        {"android QRCodeScan",
         [&] {
             android.QRCodeScan(10, "role_id", "role_name");
             return JavaValue();
         },
         "qrCodeScan", "(ILjava/lang/String;Ljava/lang/String;)V", "I:10|S:role_id|S:role_name", JavaValue()},
        {"android bazaarPay",
         [&] {
             // Same arguments and descriptor as the pay row; only the Java method name,
             // requestBaZaarPay against requestPay, separates the two payment routes.
             android.bazaarPay("goodsId", "cpOrderId", "serverId", "roleId");
             return JavaValue();
         },
         "requestBaZaarPay", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         "S:goodsId|S:cpOrderId|S:serverId|S:roleId", JavaValue()},
        {"android isBind", [&] { return JavaValue(android.isBind("channel")); }, "requestIsBind",
         "(Ljava/lang/String;)Z", "S:channel", JavaValue(true)},
        {"android showAlbumPermissonDialog",
         [&] {
             android.showAlbumPermissonDialog();
             return JavaValue();
         },
         "showPermissonDialog", "()V", "", JavaValue()},
        {"android setProtocolState",
         [&] {
             // The flags alternate so that swapping two neighbours changes the record; with four
             // equal values the order would go unchecked.
             android.setProtocolState(true, false, true, false);
             return JavaValue();
         },
         "setProtocolState", "(ZZZZ)V", "Z:true|Z:false|Z:true|Z:false", JavaValue()},
    };
    for (const auto& row : rows) {
        // Adds the operation's name to a failure message; otherwise failures would point at the
        // same loop lines for whichever row caused them.
        SCOPED_TRACE(row.op);
        // The activity keeps adding to its records, so they are emptied before the row runs.
        // Without this, the second row would find setListenerObjectName in front of its own
        // requestDebug.
        java().Call(activity, "clearCalls", {});
        // The call runs inside this expectation, so the records must be read after it. A wrong
        // result does not stop the row, and the recorded call is still compared.
        EXPECT_EQ(row.call(), row.result);
        const std::vector<std::string> recorded = Recorded();
        if (!row.java) {
            EXPECT_TRUE(recorded.empty());
        } else {
            // ElementsAre asks for exactly this one record, so a second Java call made along the
            // way fails the row just as a missing one does.
            EXPECT_THAT(recorded, ::testing::ElementsAre(std::string(row.java) + " " + row.signature + " " + row.args));
        }
    }
    // The flag of the picture selection becomes the type "2" when it is false.
    java().Call(activity, "clearCalls", {});
    // The last row's setProtocolState record is gone by now, so the selection has to be the sole
    // record again.
    sdk.SelectCustomPic(false, 256, 256);
    EXPECT_THAT(Recorded(), ::testing::ElementsAre("selectCustomImage (Ljava/lang/String;II)V S:2|I:256|I:256"));
}

TEST_F(JniSdkTest, TheAnswerToRequestInitReachesLuaInTheNextFrameAndNeverTheLog) {
    // The handler is registered before the manager exists, because adding the manager already
    // triggers the answer. It collects what arrives in a list, so the test can check the number of
    // deliveries as well as the text.
    Run("got = {}; LuaEventRegistry.AddEvent('BrixNativeBack', function(r) got[#got + 1] = r end)");
    // Capturing starts before the manager is created, so the log check below covers the whole way
    // of the answer, from the Java call to its delivery.
    test::LogCapture cap;
    SdkMgr* mgr = Make("game_firstscene_go")->AddComponent<SdkMgr>();
    ASSERT_EQ(SdkMgr::ins.Get(), mgr);
    // The order is checked too: Java must know the object name before requestInit, since the
    // answer is addressed to that object and is sent from within requestInit itself.
    EXPECT_THAT(Recorded(), ::testing::ElementsAre(
                                "setListenerObjectName (Ljava/lang/String;)V S:game_firstscene_go",
                                "requestInit (IILjava/lang/String;Ljava/lang/String;Z)V I:10000|I:1|S:en|S:|Z:true"));
    EXPECT_EQ(Run("return #got").at(0).AsInteger(), 0);  // queued inside the Java call
    Step();
    // Lua receives the JSON as one unparsed string, exactly as Java sent it, including the token.
    EXPECT_EQ(Run("return got[1]").at(0).AsString(), R"({"event":"onInitSuccess","token":"secret-token"})");
    // The line above proves that the token did pass through, so its absence from the log cannot be
    // due to a message that never came.
    EXPECT_FALSE(cap.Contains("secret-token"));

    // A name outside the inbound table is dropped.
    java().Call(activity, "send", {std::string("game_firstscene_go"), std::string("requestPay"), std::string("x")});
    Step();
    // The warning names the method and the target object, and is written once for the one message
    // sent.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "requestPay to game_firstscene_go dropped"), 1u);
    // Still just the init answer: the dropped message did not reach the Lua handler under another
    // event either.
    EXPECT_EQ(Run("return #got").at(0).AsInteger(), 1);
}

// Covers three ways the manager treats a Java failure: CallSdk logs it and returns,
// getAvailableMemory replaces the result with a placeholder, and fbShareLink lets the exception
// travel on into Lua.
TEST_F(JniSdkTest, TheManagerCatchesWhatItMustAndLetsTheRestReachLua) {
    Make("game_firstscene_go")->AddComponent<SdkMgr>();
    test::LogCapture cap;
    // Run throws when an error leaves the Lua code, so getting past this line already shows that
    // CallSdk kept the missing method's error to itself.
    Run("SdkMgr.CallSdk('noSuchMethod', 'x', false)");
    // The method name follows "Error" with no space, then the Java class in parentheses. The class
    // is NoSuchMethodError, which in Java is an Error and not an Exception, so the catching must
    // not be limited to Java exceptions.
    EXPECT_EQ(cap.Count(LogLevel::Error, "=CallSdk=ErrornoSuchMethod (java.lang.NoSuchMethodError)"), 1u);
    // The ordinary answer is checked first, so that the "--" below can be put down to the failure
    // switched on in between.
    EXPECT_EQ(Run("return SdkMgr.getAvailableMemory()").at(0).AsString(), "getAvailableMemory:answer");
    java().Call(activity, "setFailOn", {std::string("getAvailableMemory")});
    EXPECT_EQ(Run("return SdkMgr.getAvailableMemory()").at(0).AsString(), "--");
    java().Call(activity, "setFailOn", {std::string("fbShareLink")});
    try {
        Run("SdkMgr.fbShareLink('t', 'u')");
        // Reached only if Run returned normally; without it, a swallowed exception would let the
        // test pass.
        ADD_FAILURE() << "no error reached Lua";
    } catch (const engine::lua::LuaException& e) {
        // Looks for a part of the text, which leaves room for whatever surrounds the Java class
        // and message on the way through Lua.
        EXPECT_THAT(e.what(), ::testing::HasSubstr("java.lang.IllegalStateException: stand-in failure in fbShareLink"));
    }
}

TEST_F(JniSdkTest, TheChatBridgeBuildsJavaMapsAndConfigurations) {
    using platform::SupportChatBridge;
    using platform::SupportChatMap;
    auto nested = std::make_shared<SupportChatMap>();
    // The nested map is held through a shared pointer, so it enters the outer map as one more kind
    // of entry value.
    nested->entries = {{"inner", std::string("x")}};
    SupportChatMap map;
    // One entry for each of four value kinds. A string, a list of strings and a nested map are
    // carried over; the int64_t under "skip" is left out, so the key is missing from the expected
    // text.
    map.entries = {{"name", std::string("Ann")},
                   {"skip", int64_t{1}},
                   {"tags", std::vector<std::string>{"a", "b"}},
                   {"more", nested}};
    JavaObject jmap = SupportChatBridge::customMap(map);
    JavaObject probe = java().NewObject("com.kelm.test.Probe", {});
    // The expected text lists the keys alphabetically (more, name, tags), not in the order they
    // were inserted above, so a new entry has to be placed by its key.
    EXPECT_EQ(java().Call(probe, "describe", {JavaValue(jmap)}),
              JavaValue(std::string("{more={inner=x}, name=Ann, tags=[a, b]}")));

    JavaObject config = SupportChatBridge::GetConversationConfig(2, "hello");
    ASSERT_TRUE(config);
    // The comparison covers the type as well as the number: the field has to come back as a 32-bit
    // int, not merely as some value equal to 2.
    EXPECT_EQ(java().GetField(config, "showType"), JavaValue(int32_t{2}));
    // No argument sets flag or extra, so these checks pin what a configuration holds when just the
    // type and the welcome text are given.
    EXPECT_EQ(java().GetField(config, "flag"), JavaValue(false));
    EXPECT_EQ(java().GetField(config, "welcomeMessage"), JavaValue(std::string("hello")));
    EXPECT_EQ(java().GetField(config, "extra"), JavaValue(std::string()));

    // The unread count arrives on the chat SDK's own thread.
    std::atomic<int32_t> count{0};
    // The callback writes count from another thread, hence the atomic. count is declared before
    // the adapter and so outlives it, which keeps the captured reference valid for as long as the
    // adapter can call back.
    SupportChatBridge::ListenerAdapter adapter([&](int32_t n) { count = n; });
    java().CallStatic("com.kelm.supportchat.ChatSdkStandIn", "reportOnThread",
                      {JavaValue(adapter.proxy()), int32_t{9}});
    // Read straight after the call with no waiting, so this relies on reportOnThread returning
    // only once its thread has delivered the number.
    EXPECT_EQ(count.load(), 9);
}
