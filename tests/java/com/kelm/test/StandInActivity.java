package com.kelm.test;

import com.kelm.framework.KelmNative;
import com.kelm.framework.KelmPlayer;
import java.util.ArrayList;
import java.util.List;

/**
 * The current activity as the publisher SDK sees it: every method records its name, its
 * signature and its arguments ("I:3", "Z:true", "S:text", "N" for null). String results
 * answer "name:answer", boolean results true. A method named by failOn throws.
 */
public class StandInActivity {
    public static final class Call {
        public final String name;
        public final String signature;
        public final String[] args;

        Call(String name, String signature, String[] args) {
            this.name = name;
            this.signature = signature;
            this.args = args;
        }
    }

    private final List<Call> calls = new ArrayList<>();
    private String listenerObject = "";
    public String failOn = "";
    public KelmPlayer mKelmPlayer = new KelmPlayer();

    private static String render(Object v) {
        if (v == null) return "N";
        if (v instanceof Integer) return "I:" + v;
        if (v instanceof Boolean) return "Z:" + v;
        return "S:" + v;
    }

    private synchronized void record(String name, String signature, Object... args) {
        String[] rendered = new String[args.length];
        for (int i = 0; i < args.length; i++) rendered[i] = render(args[i]);
        calls.add(new Call(name, signature, rendered));
        if (name.equals("setListenerObjectName")) listenerObject = (String) args[0];
        if (name.equals(failOn)) throw new IllegalStateException("stand-in failure in " + name);
    }

    // Answers through the inbound route, as the SDK does: the message is queued, never run here.
    private void answer(String method, String argument) {
        KelmNative.sendMessage(listenerObject, method, argument);
    }

    // Makes a fresh activity the player's current one.
    public static StandInActivity install() {
        StandInActivity a = new StandInActivity();
        com.kelm.framework.KelmPlayer.currentActivity = a;
        return a;
    }

    public static void uninstall() {
        com.kelm.framework.KelmPlayer.currentActivity = null;
    }

    public void send(String object, String method, String argument) {
        KelmNative.sendMessage(object, method, argument);
    }

    public synchronized int callCount() {
        return calls.size();
    }

    public synchronized String callName(int i) {
        return calls.get(i).name;
    }

    public synchronized String callSignature(int i) {
        return calls.get(i).signature;
    }

    public synchronized String callArgs(int i) {
        return String.join("|", calls.get(i).args);
    }

    public synchronized void setFailOn(String method) {
        failOn = method;
    }

    public synchronized void clearCalls() {
        calls.clear();
    }

    public void setListenerObjectName(String a0) {
        record("setListenerObjectName", "(Ljava/lang/String;)V", a0);
    }

    public void requestDebug(boolean a0) {
        record("requestDebug", "(Z)V", a0);
    }

    public void requestInit(int a0, int a1, String a2, String a3, boolean a4) {
        record("requestInit", "(IILjava/lang/String;Ljava/lang/String;Z)V", a0, a1, a2, a3, a4);
        answer("BrixNativeBack", "{\"event\":\"onInitSuccess\",\"token\":\"secret-token\"}");
    }

    public void initTovarekConfig(String a0) {
        record("initTovarekConfig", "(Ljava/lang/String;)V", a0);
    }

    public void supportPGS(boolean a0) {
        record("supportPGS", "(Z)V", a0);
    }

    public void openBuildNewAccount(boolean a0) {
        record("openBuildNewAccount", "(Z)V", a0);
    }

    public void requestLogin(String a0, String a1, int a2) {
        record("requestLogin", "(Ljava/lang/String;Ljava/lang/String;I)V", a0, a1, a2);
    }

    public void thirdBusness(int a0, String a1) {
        record("thirdBusness", "(ILjava/lang/String;)V", a0, a1);
    }

    public void requestCreateRole(String a0) {
        record("requestCreateRole", "(Ljava/lang/String;)V", a0);
    }

    public void getFireBaseToken() {
        record("getFireBaseToken", "()V");
    }

    public String getAdId() {
        record("getAdId", "()Ljava/lang/String;");
        return "getAdId:answer";
    }

    public String getOpenByUrl() {
        record("getOpenByUrl", "()Ljava/lang/String;");
        return "getOpenByUrl:answer";
    }

    public void requestPermisson(String a0, int a1) {
        record("requestPermisson", "(Ljava/lang/String;I)V", a0, a1);
    }

    public void jumpToEntry(String a0) {
        record("jumpToEntry", "(Ljava/lang/String;)V", a0);
    }

    public void updateUserInfo(String a0, String a1, String a2, String a3, String a4, String a5, String a6) {
        record("updateUserInfo", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a0, a1, a2, a3, a4, a5, a6);
    }

    public void queryUnreadMessageNumber() {
        record("queryUnreadMessageNumber", "()V");
    }

    public String getAppsFlyerId() {
        record("getAppsFlyerId", "()Ljava/lang/String;");
        return "getAppsFlyerId:answer";
    }

    public void trackEvent(String a0, String a1) {
        record("trackEvent", "(Ljava/lang/String;Ljava/lang/String;)V", a0, a1);
    }

    public void trackEvent(String a0, String a1, String a2) {
        record("trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a0, a1, a2);
    }

    public void openMDA(String a0, String a1, boolean a2) {
        record("openMDA", "(Ljava/lang/String;Ljava/lang/String;Z)V", a0, a1, a2);
    }

    public void requestPay(String a0, String a1, String a2, String a3) {
        record("requestPay", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a0, a1, a2, a3);
    }

    public void openAccountModule() {
        record("openAccountModule", "()V");
    }

    public void loadGoodsDetail(String a0, int a1) {
        record("loadGoodsDetail", "(Ljava/lang/String;I)V", a0, a1);
    }

    public void requestFireBaseEvent(String a0, String a1, String a2) {
        record("requestFireBaseEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a0, a1, a2);
    }

    public void requestFireBaseEvent(String a0, String a1) {
        record("requestFireBaseEvent", "(Ljava/lang/String;Ljava/lang/String;)V", a0, a1);
    }

    public String getDeviceID() {
        record("getDeviceID", "()Ljava/lang/String;");
        return "getDeviceID:answer";
    }

    public String requestDeviceLanguage() {
        record("requestDeviceLanguage", "()Ljava/lang/String;");
        return "requestDeviceLanguage:answer";
    }

    public void initDataSdk(String a0) {
        record("initDataSdk", "(Ljava/lang/String;)V", a0);
    }

    public void reportEventData(String a0, String a1) {
        record("reportEventData", "(Ljava/lang/String;Ljava/lang/String;)V", a0, a1);
    }

    public void reportUserEvent(String a0) {
        record("reportUserEvent", "(Ljava/lang/String;)V", a0);
    }

    public void initAdSDK(int a0, String a1) {
        record("initAdSDK", "(ILjava/lang/String;)V", a0, a1);
    }

    public void showDebugger() {
        record("showDebugger", "()V");
    }

    public boolean isReady(String a0) {
        record("isReady", "(Ljava/lang/String;)Z", a0);
        return true;
    }

    public void show(String a0) {
        record("show", "(Ljava/lang/String;)V", a0);
    }

    public void selectCustomImage(String a0, int a1, int a2) {
        record("selectCustomImage", "(Ljava/lang/String;II)V", a0, a1, a2);
    }

    public void jumpBrixWeb(String a0) {
        record("jumpBrixWeb", "(Ljava/lang/String;)V", a0);
    }

    public void jumpGooglePlayStore(String a0) {
        record("jumpGooglePlayStore", "(Ljava/lang/String;)V", a0);
    }

    public void share(String a0, int a1, String a2, String a3) {
        record("share", "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;)V", a0, a1, a2, a3);
    }

    public String getDeviceMemoryInfo() {
        record("getDeviceMemoryInfo", "()Ljava/lang/String;");
        return "getDeviceMemoryInfo:answer";
    }

    public void showToast(String a0) {
        record("showToast", "(Ljava/lang/String;)V", a0);
    }

    public boolean checkEmulator() {
        record("checkEmulator", "()Z");
        return true;
    }

    public void getControl() {
        record("getControl", "()V");
    }

    public void loadFriends() {
        record("loadFriends", "()V");
    }

    public void shareInviteLink(String a0) {
        record("shareInviteLink", "(Ljava/lang/String;)V", a0);
    }

    public void needShowLoginLoading(boolean a0) {
        record("needShowLoginLoading", "(Z)V", a0);
    }

    public boolean copy(String a0) {
        record("copy", "(Ljava/lang/String;)Z", a0);
        return true;
    }

    public void iptCoinsPay(String a0, String a1, String a2, String a3) {
        record("iptCoinsPay", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a0, a1, a2, a3);
    }

    public void requestUnBind(String a0) {
        record("requestUnBind", "(Ljava/lang/String;)V", a0);
    }

    public void requestBind(String a0) {
        record("requestBind", "(Ljava/lang/String;)V", a0);
    }

    public String getUserId() {
        record("getUserId", "()Ljava/lang/String;");
        return "getUserId:answer";
    }

    public String getSDKVersion() {
        record("getSDKVersion", "()Ljava/lang/String;");
        return "getSDKVersion:answer";
    }

    public void supportASTC(boolean a0) {
        record("supportASTC", "(Z)V", a0);
    }

    public void startAuthRealName(String a0) {
        record("startAuthRealName", "(Ljava/lang/String;)V", a0);
    }

    public void deleteAccount() {
        record("deleteAccount", "()V");
    }

    public String requestDeviceManuf() {
        record("requestDeviceManuf", "()Ljava/lang/String;");
        return "requestDeviceManuf:answer";
    }

    public String requestDeviceModel() {
        record("requestDeviceModel", "()Ljava/lang/String;");
        return "requestDeviceModel:answer";
    }

    public void requestHwSubsDetails(String a0) {
        record("requestHwSubsDetails", "(Ljava/lang/String;)V", a0);
    }

    public void openSubsCenter(String a0) {
        record("openSubsCenter", "(Ljava/lang/String;)V", a0);
    }

    public void qrCodeScan(int a0, String a1, String a2) {
        record("qrCodeScan", "(ILjava/lang/String;Ljava/lang/String;)V", a0, a1, a2);
    }

    public void requestBaZaarPay(String a0, String a1, String a2, String a3) {
        record("requestBaZaarPay", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a0, a1, a2, a3);
    }

    public boolean requestIsBind(String a0) {
        record("requestIsBind", "(Ljava/lang/String;)Z", a0);
        return true;
    }

    public void showPermissonDialog() {
        record("showPermissonDialog", "()V");
    }

    public void setProtocolState(boolean a0, boolean a1, boolean a2, boolean a3) {
        record("setProtocolState", "(ZZZZ)V", a0, a1, a2, a3);
    }

    public String getAvailableMemory() {
        record("getAvailableMemory", "()Ljava/lang/String;");
        return "getAvailableMemory:answer";
    }

    public void fbShareLink(String a0, String a1) {
        record("fbShareLink", "(Ljava/lang/String;Ljava/lang/String;)V", a0, a1);
    }
}
