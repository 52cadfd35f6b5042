// The JNI bridge against a desktop JVM: member resolution, values both ways, strings as
// UTF-16, objects, maps and lists, fields, exceptions of every call kind, proxies and
// messages from Java.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/AndroidPlugin.h"
#include "engine/core/Component.h"
#include "engine/java/JavaMessages.h"
#include "jni/JniTest.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm;
using engine::Bytes;
using engine::JavaException;
using engine::JavaObject;
using engine::JavaValue;
using engine::LogLevel;
using test::JniTest;

namespace {

constexpr const char* kProbe = "com.kelm.test.Probe";

// The Java class of what a call throws, or "none".
template <class F>
std::string ThrownClass(F&& call, std::string* message = nullptr) {
    try {
        call();
    } catch (const JavaException& e) {
        if (message) *message = e.javaMessage();
        return e.javaClass();
    }
    return "none";
}

}  // namespace

TEST_F(JniTest, MethodsResolveByArgumentTypesAndPrimitivesStayPrimitive) {
    JavaObject map = bridge().NewObject("java.util.HashMap", {});
    const struct {
        JavaValue arg;
        const char* chosen;
    } cases[] = {
        {JavaValue(int32_t{3}), "int"},          {JavaValue(true), "boolean"},
        {JavaValue(std::string("x")), "String"}, {JavaValue(map), "Object:java.util.HashMap"},
        {JavaValue(Bytes{1}), "Object:[B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(Str(Probe("kind", {c.arg})), c.chosen);
    }
    EXPECT_EQ(Probe("twice", {JavaValue(int64_t{1} << 40)}), JavaValue(int64_t{1} << 41));
    EXPECT_EQ(Probe("half", {JavaValue(3.0)}), JavaValue(1.5));
    EXPECT_EQ(Probe("reverse", {JavaValue(Bytes{1, 2, 0, 255})}), JavaValue(Bytes{255, 0, 2, 1}));
    // An int never widens or boxes to find a method: twice takes a long.
    EXPECT_EQ(ThrownClass([&] { Probe("twice", {JavaValue(int32_t{2})}); }), "java.lang.NoSuchMethodError");
}

TEST_F(JniTest, StringsCrossAsUtf16AndIllFormedUtf8BecomesReplacementCharacters) {
    const std::string greeting = "h\xc3\xa9llo \xe2\x9c\x93 \xf0\x9d\x84\x9e";  // é, ✓ and a character past U+FFFF
    EXPECT_EQ(bridge().GetStaticField(kProbe, "GREETING"), JavaValue(greeting));
    EXPECT_EQ(Probe("echo", {JavaValue(greeting)}), JavaValue(greeting));
    const struct {
        std::string text;
        const char* units;
    } cases[] = {
        {std::string("a\0b", 3), "0061 0000 0062"},  // modified UTF-8 would mangle the NUL
        {"\xf0\x9d\x84\x9e", "d834 dd1e"},           // a surrogate pair, not six bytes of CESU
        {"a\xff"
         "b",
         "0061 fffd 0062"},
        {"\xe2\x9c", "fffd"},                // a truncated sequence is one replacement
        {"\xc0\xaf", "fffd fffd"},           // an overlong form
        {"\xed\xa0\x80", "fffd fffd fffd"},  // an encoded surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(Str(Probe("units", {JavaValue(c.text)})), c.units);
    }
    EXPECT_EQ(Probe("echo", {JavaValue(std::string("a\0b", 3))}), JavaValue(std::string("a\0b", 3)));
}

TEST_F(JniTest, ObjectsFieldsAndInstanceCalls) {
    JavaObject byDefault = bridge().NewObject(kProbe, {});
    JavaObject labelled = bridge().NewObject(kProbe, {JavaValue(std::string("mine"))});
    JavaObject numbered = bridge().NewObject(kProbe, {JavaValue(int32_t{4})});
    ASSERT_TRUE(byDefault && labelled && numbered);
    EXPECT_EQ(labelled->className(), kProbe);
    EXPECT_EQ(bridge().GetField(byDefault, "label"), JavaValue(std::string("default")));
    EXPECT_EQ(bridge().GetField(labelled, "label"), JavaValue(std::string("mine")));
    EXPECT_EQ(bridge().GetField(numbered, "label"), JavaValue(std::string("int:4")));
    EXPECT_EQ(bridge().GetField(byDefault, "wide"), JavaValue(int64_t{1} << 40));
    EXPECT_EQ(bridge().GetField(byDefault, "ratio"), JavaValue(0.25));
    EXPECT_EQ(bridge().GetStaticField(kProbe, "counter"), JavaValue(int32_t{7}));
    EXPECT_EQ(bridge().Call(byDefault, "add", {JavaValue(int32_t{2}), JavaValue(int32_t{3})}), JavaValue(int32_t{5}));
    EXPECT_EQ(bridge().Call(byDefault, "join", {JavaValue(std::string("a")), JavaValue()}),
              JavaValue(std::string("a+null")));
    EXPECT_EQ(bridge().Call(byDefault, "join", {JavaValue(std::string("a")), JavaValue(JavaObject())}),
              JavaValue(std::string("a+null")));

    // The player object behind the activity's field, as the keyboard reader reaches it.
    JavaValue activity = bridge().CallStatic("com.kelm.test.StandInActivity", "install", {});
    ASSERT_TRUE(Obj(activity));
    EXPECT_EQ(Obj(bridge().GetStaticField(engine::kPlayerClass, engine::kCurrentActivityField))->className(),
              "com.kelm.test.StandInActivity");
    JavaObject player = Obj(bridge().GetField(Obj(activity), "mKelmPlayer"));
    ASSERT_TRUE(player);
    EXPECT_EQ(bridge().Call(player, "viewName", {}), JavaValue(std::string("player view")));
    bridge().CallStatic("com.kelm.test.StandInActivity", "uninstall", {});
    EXPECT_EQ(bridge().GetStaticField(engine::kPlayerClass, engine::kCurrentActivityField), JavaValue());

    JavaObject cls = bridge().FindClass(kProbe);
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->className(), "java.lang.Class");
}

TEST_F(JniTest, MapsAndLists) {
    JavaObject map = bridge().NewObject("java.util.HashMap", {});
    JavaObject list = bridge().NewObject("java.util.ArrayList", {});
    bridge().Call(list, "add", {JavaValue(std::string("one"))});
    bridge().Call(list, "add", {JavaValue(std::string("two"))});
    EXPECT_EQ(bridge().Call(list, "size", {}), JavaValue(int32_t{2}));
    EXPECT_EQ(bridge().Call(list, "get", {JavaValue(int32_t{1})}), JavaValue(std::string("two")));
    bridge().Call(map, "put", {JavaValue(std::string("k")), JavaValue(std::string("v"))});
    bridge().Call(map, "put", {JavaValue(std::string("list")), JavaValue(list)});
    EXPECT_EQ(bridge().Call(map, "get", {JavaValue(std::string("k"))}), JavaValue(std::string("v")));
    EXPECT_EQ(bridge().Call(map, "get", {JavaValue(std::string("none"))}), JavaValue());
    JavaObject probe = bridge().NewObject(kProbe, {});
    EXPECT_EQ(bridge().Call(probe, "describe", {JavaValue(map)}), JavaValue(std::string("{k=v, list=[one, two]}")));
}

TEST_F(JniTest, EveryCallKindTurnsAJavaExceptionIntoAnError) {
    JavaObject probe = bridge().NewObject(kProbe, {});
    JavaObject proxy = bridge().CreateProxy("com.kelm.supportchat.UnreadMessageListener",
                                            [](const std::string&, const std::vector<JavaValue>&) -> JavaValue {
                                                throw std::runtime_error("handler refused");
                                            });
    const struct {
        const char* what;
        std::function<void()> call;
        const char* javaClass;
        const char* message;
    } cases[] = {
        {"static call", [&] { Probe("staticBoom"); }, "java.lang.UnsupportedOperationException", "static boom"},
        {"instance call", [&] { bridge().Call(probe, "boom", {}); }, "java.lang.IllegalStateException",
         "instance boom"},
        {"constructor", [&] { bridge().NewObject(kProbe, {JavaValue(int32_t{-1})}); },
         "java.lang.IllegalArgumentException", "negative probe -1"},
        {"static field", [&] { bridge().GetStaticField("com.kelm.test.BadInit", "value"); },
         "java.lang.ExceptionInInitializerError", ""},
        {"proxy", [&] { bridge().Call(proxy, "onMessageCountArrived", {JavaValue(int32_t{1})}); },
         "java.lang.RuntimeException", "native proxy handler failed: handler refused"},
        {"missing class", [&] { bridge().NewObject("com.kelm.test.Missing", {}); }, "java.lang.NoClassDefFoundError",
         ""},
        {"missing method", [&] { bridge().Call(probe, "nothing", {}); }, "java.lang.NoSuchMethodError", ""},
        {"missing field", [&] { bridge().GetField(probe, "nothing"); }, "java.lang.NoSuchFieldException", ""},
        {"static field read as instance", [&] { bridge().GetField(probe, "counter"); }, "java.lang.NoSuchFieldError",
         ""},
        {"null object", [&] { bridge().Call(nullptr, "boom", {}); }, "java.lang.NullPointerException", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        EXPECT_EQ(ThrownClass(c.call, &message), c.javaClass);
        if (*c.message) {
            EXPECT_EQ(message, c.message);
        }
    }
    // The VM is fine after all of it.
    EXPECT_EQ(bridge().Call(probe, "add", {JavaValue(int32_t{1}), JavaValue(int32_t{1})}), JavaValue(int32_t{2}));
}

TEST_F(JniTest, ProxiesServeJavaFromAnyThreadUntilTheirHandleGoes) {
    std::atomic<int> count{0};
    std::vector<std::string> methods;
    JavaObject proxy = bridge().CreateProxy("com.kelm.supportchat.UnreadMessageListener",
                                            [&](const std::string& method, const std::vector<JavaValue>& args) {
                                                count = std::get<int32_t>(args.at(0));
                                                return JavaValue();
                                            });
    bridge().CallStatic("com.kelm.supportchat.ChatSdkStandIn", "reportOnThread", {JavaValue(proxy), int32_t{42}});
    EXPECT_EQ(count.load(), 42);

    // Java keeps the proxy in a list; once the native handle is gone its calls fail cleanly.
    JavaObject keeper = bridge().NewObject("java.util.ArrayList", {});
    bridge().Call(keeper, "add", {JavaValue(proxy)});
    proxy.reset();
    JavaObject kept = Obj(bridge().Call(keeper, "get", {JavaValue(int32_t{0})}));
    ASSERT_TRUE(kept);
    std::string message;
    EXPECT_EQ(ThrownClass([&] { bridge().Call(kept, "onMessageCountArrived", {JavaValue(int32_t{1})}); }, &message),
              "java.lang.RuntimeException");
    EXPECT_EQ(message, "the native side of this proxy was released");
    EXPECT_EQ(count.load(), 42);
}

TEST_F(JniTest, CallsWorkFromAnotherNativeThread) {
    JavaValue result;
    std::thread t([&] { result = Probe("echo", {JavaValue(std::string("from a thread"))}); });
    t.join();
    EXPECT_EQ(result, JavaValue(std::string("from a thread")));
}

TEST_F(JniTest, TheAssetReaderOverJniAnswersNullForAJavaException) {
    bridge().CallStatic(engine::kAndroidHelperClass, "put",
                        {JavaValue(std::string("a.txt")), JavaValue(Bytes{'h', 'i'})});
    EXPECT_EQ(core::AndroidPlugin::GetAssetBytes("a.txt"), std::optional<Bytes>(Bytes{'h', 'i'}));
    EXPECT_EQ(core::AndroidPlugin::GetAssetString("a.txt"), std::optional<std::string>("hi"));
    EXPECT_TRUE(core::AndroidPlugin::IsAssetExists("a.txt"));
    EXPECT_FALSE(core::AndroidPlugin::GetAssetBytes("missing.txt"));
    test::LogCapture cap;
    EXPECT_FALSE(core::AndroidPlugin::GetAssetBytes("broken.txt"));
    EXPECT_EQ(cap.Count(LogLevel::Error, "java.lang.IllegalStateException: cannot read broken.txt"), 1u);
}

namespace {

class Receiver : public engine::Behaviour {
    KELM_COMPONENT(Receiver, engine::Behaviour)
public:
    bool ReceiveMessage(std::string_view method, const std::string& argument) override {
        if (method != "Take") return false;
        received.push_back(argument);
        return true;
    }
    std::vector<std::string> received;
};

class JniMessagesTest : public JniTest {
protected:
    engine::ManualClock clock;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>(&clock);
};

}  // namespace

TEST_F(JniMessagesTest, MessagesFromJavaArriveInTheNextFrameNeverInsideTheJavaCall) {
    auto* receiver = engine::GameObject::Create("Receiver")->AddComponent<Receiver>();
    JavaObject activity = Obj(bridge().CallStatic("com.kelm.test.StandInActivity", "install", {}));
    bridge().Call(activity, "send",
                  {std::string("Receiver"), std::string("Take"), std::string("payload \xe2\x9c\x93")});
    EXPECT_TRUE(receiver->received.empty());
    EXPECT_EQ(engine::JavaMessages::Pending(), 1u);

    test::LogCapture cap;
    bridge().Call(activity, "send", {std::string("Nobody"), std::string("Take"), std::string("secret")});
    bridge().Call(activity, "send", {std::string("Receiver"), std::string("Unknown"), std::string("secret")});
    world->Step(1.0 / 60);
    EXPECT_EQ(receiver->received, std::vector<std::string>{"payload \xe2\x9c\x93"});
    EXPECT_EQ(cap.Count(LogLevel::Warning, "dropped"), 2u);
    EXPECT_FALSE(cap.Contains("secret"));
    bridge().CallStatic("com.kelm.test.StandInActivity", "uninstall", {});
}
