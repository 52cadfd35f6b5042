/*
 * Implements the host side of the chat SDK, where the parts doing work are those that create Java
 * objects. The listener adapter turns a Java listener call into a C++ callback through a proxy.
 * customMap converts a C++ map into Java collections by recursion, and GetConversationConfig asks
 * a Java builder for a configuration object. The two static helpers share no state with a bridge
 * instance, and the remaining operations have empty bodies.
 */
#include "platform/SupportChatBridge.h"

#include <set>
#include <stdexcept>

#include "engine/log/Log.h"

namespace kelm::platform {

using engine::JavaBridge;
using engine::JavaObject;
using engine::JavaValue;

SupportChatBridge::ListenerAdapter::ListenerAdapter(UnreadCountCallback callback)
    : msgCountCallback(std::move(callback)) {
    // The proxy holds a copy of the callback: it may outlive this adapter in Java's hands.
    UnreadCountCallback cb = msgCountCallback;
    proxy_ = JavaBridge::Current().CreateProxy(
        kUnreadListenerInterface, [cb](const std::string& method, const std::vector<JavaValue>& args) -> JavaValue {
            // The type is tested before std::get, which would throw on a mismatch. A count
            // arriving as another type, or with a second argument, takes the warning branch and is
            // dropped.
            if (method == "onMessageCountArrived" && args.size() == 1 && std::holds_alternative<int32_t>(args[0])) {
                // With an empty callback a well-formed call is ignored without a warning.
                if (cb) cb(std::get<int32_t>(args[0]));
            } else {
                engine::Log::WarningF("SupportChatBridge: unexpected listener call {0}", method);
            }
            return {};
        });
}

// A direct route for C++ callers that does not pass through Java. Replacing msgCountCallback later
// changes this method alone, because the proxy keeps the copy taken at construction.
void SupportChatBridge::ListenerAdapter::onMessageCountArrived(int32_t msgCount) {
    if (msgCountCallback) msgCountCallback(msgCount);
}

void SupportChatBridge::SetCurAct(const JavaObject&) {}
void SupportChatBridge::Init(const std::string&, const std::string&, const std::string&) {}
void SupportChatBridge::ShowSupportChatOP(const std::string&) {}
void SupportChatBridge::ShowFAQList(const std::string&) {}
void SupportChatBridge::ShowConversation(const std::string&) {}
void SupportChatBridge::ShowSingleFAQ(const std::string&, const std::string&) {}
void SupportChatBridge::ShowFAQSection(const std::string&, const std::string&) {}
void SupportChatBridge::StartUnreadMessageCountPolling(UnreadCountCallback) {}
void SupportChatBridge::SetUserInfo(const std::string&) {}
void SupportChatBridge::SetLanguage(const std::string&) {}
void SupportChatBridge::ShowSupportChat(const std::string&, const std::string&, const std::string&,
                                        const std::string&) {}
void SupportChatBridge::ShowSupportChat(const std::string&, const std::string&, const std::string&, const std::string&,
                                        const SupportChatMap&) {}
void SupportChatBridge::ShowConversation(const std::string&, const std::string&) {}
void SupportChatBridge::ShowConversation(const std::string&, const std::string&, const SupportChatMap&) {}

namespace {

// `open` holds the maps being converted on the way down: meeting one again is a cycle.
// A map shared by two branches is no cycle and converts twice.
JavaObject ToJavaMap(const SupportChatMap& dic, std::set<const SupportChatMap*>& open) {
    // Maps are told apart by address, not by content. For A holding B holding A, the set is {A, B}
    // when A comes round again, insert reports false and the recursion stops. Two equal maps at
    // different addresses pass.
    if (!open.insert(&dic).second) {
        engine::Log::Error("SupportChatBridge.customMap: the map contains itself");
        throw std::invalid_argument("SupportChatBridge.customMap: the map contains itself");
    }
    JavaBridge& java = JavaBridge::Current();
    JavaObject map = java.NewObject("java.util.HashMap", {});
    // Entries may repeat a key, and HashMap.put replaces, so the last entry wins: "k" to "a" and
    // then "k" to "b" arrives as "b".
    for (const auto& [key, value] : dic.entries) {
        if (const auto* s = std::get_if<std::string>(&value)) {
            java.Call(map, "put", {key, *s});
        } else if (const auto* list = std::get_if<std::vector<std::string>>(&value)) {
            // An empty C++ list still produces an empty ArrayList under its key rather than being
            // left out.
            JavaObject jlist = java.NewObject("java.util.ArrayList", {});
            for (const std::string& element : *list) java.Call(jlist, "add", {element});
            java.Call(map, "put", {key, jlist});
        } else if (const auto* nested = std::get_if<std::shared_ptr<SupportChatMap>>(&value); nested && *nested) {
            java.Call(map, "put", {key, ToJavaMap(**nested, open)});
        }
    }
    // Removed once its children are done, so a sibling branch may use the same map. An exception
    // skips this line, which does no harm because the set belongs to a single customMap call.
    open.erase(&dic);
    return map;
}

}  // namespace

JavaObject SupportChatBridge::customMap(const SupportChatMap& dic) {
    std::set<const SupportChatMap*> open;
    return ToJavaMap(dic, open);
}

JavaObject SupportChatBridge::GetConversationConfig(int32_t showType, const std::string& welcomeMsg) {
    JavaBridge& java = JavaBridge::Current();
    JavaObject builder = java.NewObject(kConfigBuilderClass, {});
    // The four arguments are positional and must match the Java method's parameters, including the
    // fixed false and the empty last string.
    JavaValue config = java.Call(builder, "build", {showType, false, welcomeMsg, std::string()});
    if (auto* o = std::get_if<JavaObject>(&config)) return *o;
    // An answer without a value becomes a null object, so callers must be ready for null; an
    // answer of another type throws.
    if (std::holds_alternative<std::monostate>(config)) return nullptr;
    throw engine::JavaException("java.lang.ClassCastException",
                                std::string("build answered a ") + engine::JavaTypeName(config) + ", not an object");
}

}  // namespace kelm::platform
