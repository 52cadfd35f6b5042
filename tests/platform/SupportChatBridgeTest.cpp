// The support-chat bridge's working parts: the map conversion, the conversation
// configuration and the unread-count proxy, over the recording Java bridge.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/java/JavaBridge.h"
#include "platform/SupportChatBridge.h"
#include "support/LogCapture.h"
#include "support/RecordingJavaBridge.h"

using namespace kelm;
using engine::JavaObject;
using engine::JavaValue;
using engine::RecordingJavaBridge;
using platform::SupportChatBridge;
using platform::SupportChatMap;
using platform::SupportChatValue;

namespace {

// Installs a recording bridge as the current Java bridge for the length of one test. The bridge
// member has a default initialiser, so it exists before the constructor body hands it over, and
// the destructor body clears the current bridge before that member is destroyed.
class SupportChatBridgeTest : public ::testing::Test {
protected:
    SupportChatBridgeTest() { engine::JavaBridge::SetCurrent(bridge); }
    // Without this the next test in the process would find the previous recorder still installed.
    ~SupportChatBridgeTest() override { engine::JavaBridge::SetCurrent(nullptr); }

    // Each Java call as "Class#serial.method(args)", objects by their serial.
    std::vector<std::string> Trace() const {
        // Arguments are matched by their variant type. An empty string, or a value of a type not
        // tested below, adds no text but keeps its comma, so its position still shows: build(2,
        // false, hello, ) has four arguments.
        std::vector<std::string> out;
        for (const auto& c : bridge->calls()) {
            std::string s = c.className;
            // A call without a target, such as a constructor, prints the bare class, as in
            // java.util.HashMap.<init>(); a call on an object carries its serial, as in
            // java.util.HashMap#2.put(name, Ann).
            if (c.target) s += "#" + std::to_string(Serial(c.target));
            s += "." + c.method + "(";
            for (size_t i = 0; i < c.args.size(); ++i) {
                if (i) s += ", ";
                const JavaValue& a = c.args[i];
                if (auto* str = std::get_if<std::string>(&a))
                    s += *str;
                else if (auto* o = std::get_if<JavaObject>(&a))
                    s += "#" + std::to_string(Serial(*o));
                else if (auto* n = std::get_if<int32_t>(&a))
                    s += std::to_string(*n);
                else if (auto* b = std::get_if<bool>(&a))
                    s += *b ? "true" : "false";
            }
            out.push_back(s + ")");
        }
        return out;
    }
    // The cast is unchecked, so the handle must be non-null and made by the recording bridge.
    static int Serial(const JavaObject& o) { return static_cast<const RecordingJavaBridge::FakeObject&>(*o).serial(); }

    std::shared_ptr<RecordingJavaBridge> bridge = std::make_shared<RecordingJavaBridge>();
};

// Entries stay in the order given, which the expected traces depend on. The map is shared so that
// one instance can be nested in several others, or in itself.
std::shared_ptr<SupportChatMap> MapOf(std::vector<std::pair<std::string, SupportChatValue>> entries) {
    auto m = std::make_shared<SupportChatMap>();
    m->entries = std::move(entries);
    return m;
}

}  // namespace

TEST_F(SupportChatBridgeTest, CustomMapConvertsStringsListsAndMapsAndSkipsTheRest) {
    EXPECT_TRUE(SupportChatBridge::customMap(SupportChatMap{}));
    EXPECT_THAT(Trace(), ::testing::ElementsAre("java.util.HashMap.<init>()"));
    // Clearing drops the recorded calls but does not restart the serials: the map above took 1, so
    // the next one is #2.
    bridge->ClearCalls();

    auto nested = MapOf({{"inner", std::string("x")}});
    auto map = MapOf({
        {"name", std::string("Ann")},
        {"none", std::monostate{}},
        {"count", int64_t{3}},
        {"tags", std::vector<std::string>{"a", "b"}},
        {"more", nested},
        {"flag", true},
    });
    SupportChatBridge::customMap(*map);
    // A container is created and filled before it is put into its parent, and serials follow
    // creation: outer map #2, list #3, nested map #4. The none, count and flag entries leave no
    // put at all.
    EXPECT_THAT(Trace(), ::testing::ElementsAre("java.util.HashMap.<init>()", "java.util.HashMap#2.put(name, Ann)",
                                                "java.util.ArrayList.<init>()", "java.util.ArrayList#3.add(a)",
                                                "java.util.ArrayList#3.add(b)", "java.util.HashMap#2.put(tags, #3)",
                                                "java.util.HashMap.<init>()", "java.util.HashMap#4.put(inner, x)",
                                                "java.util.HashMap#2.put(more, #4)"));
}

TEST_F(SupportChatBridgeTest, CustomMapRefusesAMapThatContainsItselfButTakesASharedOne) {
    // The same map under two keys is reached twice but never from inside itself, so having been
    // visited before must not be enough for a refusal.
    auto shared = MapOf({{"k", std::string("v")}});
    auto twice = MapOf({{"a", shared}, {"b", shared}});
    EXPECT_NO_THROW(SupportChatBridge::customMap(*twice));

    auto loop = MapOf({{"k", std::string("v")}});
    auto middle = MapOf({{"back", loop}});
    // Closes the circle: loop holds middle under "down", and middle already holds loop under
    // "back".
    loop->entries.emplace_back("down", middle);
    test::LogCapture cap;
    EXPECT_THROW(SupportChatBridge::customMap(*loop), std::invalid_argument);
    // One error although the circle is found a level down: the exception passes through the outer
    // conversion without being logged again.
    EXPECT_EQ(cap.Count(engine::LogLevel::Error, "the map contains itself"), 1u);
    loop->entries.clear();  // break the cycle so the maps can be freed
}

TEST_F(SupportChatBridgeTest, ConversationConfigComesFromTheBuilder) {
    // A prepared result: the recorder hands this object back when build is called on the builder
    // class. It takes serial 1, which is why the builder shows up as #2 below.
    JavaObject built = bridge->MakeObject("com.kelm.supportchat.Config");
    bridge->SetResult(SupportChatBridge::kConfigBuilderClass, "build", JavaValue(built));
    EXPECT_EQ(SupportChatBridge::GetConversationConfig(2, "hello"), built);
    // The caller supplies 2 and "hello"; the false between them and the empty last slot are filled
    // in by GetConversationConfig.
    EXPECT_EQ(Trace().back(), std::string(SupportChatBridge::kConfigBuilderClass) + "#2.build(2, false, hello, )");
}

// The chat operations must leave no trace on the Java side, while the listener adapter does
// deliver counts, both through its Java proxy and when called directly.
TEST_F(SupportChatBridgeTest, ChatOperationsCallNothingAndTheListenerProxyReachesItsCallback) {
    SupportChatBridge chat;
    platform::SupportChatMap config;
    chat.SetCurAct(bridge->MakeObject("Activity"));
    chat.Init("k", "d", "a");
    chat.ShowSupportChatOP("{}");
    chat.ShowFAQList("{}");
    chat.ShowConversation("{}");
    chat.ShowSingleFAQ("1", "{}");
    chat.ShowFAQSection("2", "{}");
    // The callback fails the test if polling ever reports, so silence is checked on the C++ side
    // as well as in the recorded calls.
    chat.StartUnreadMessageCountPolling([](int32_t) { FAIL() << "polling never reports here"; });
    chat.SetUserInfo("{}");
    chat.SetLanguage("en");
    chat.ShowSupportChat("n", "u", "s", "f");
    chat.ShowSupportChat("n", "u", "s", "f", config);
    chat.ShowConversation("u", "s");
    chat.ShowConversation("u", "s", config);
    EXPECT_TRUE(bridge->calls().empty());

    // Starts at a value neither delivery uses, so a callback that never ran cannot pass. It is
    // declared before the adapter, whose lambda refers to it.
    int32_t seen = -1;
    SupportChatBridge::ListenerAdapter adapter([&](int32_t n) { seen = n; });
    // Goes in as Java would, by method name with wrapped arguments, so this also covers unpacking
    // the integer.
    bridge->InvokeProxy(adapter.proxy(), "onMessageCountArrived", {JavaValue(int32_t{5})});
    EXPECT_EQ(seen, 5);
    adapter.onMessageCountArrived(6);
    EXPECT_EQ(seen, 6);
}
