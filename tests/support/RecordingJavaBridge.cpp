/*
 * Answers bridge calls from tables keyed by class, dot and method, and keeps a log of static
 * calls, constructions and instance calls for the test to inspect. The class name of an object is
 * what links instance calls to those keys. Results and handlers have to be set before the call
 * they answer; a lookup with no entry gives a default JavaValue. Field reads, FindClass and proxy
 * calls leave no record.
 */
#include "support/RecordingJavaBridge.h"

namespace kelm::engine {

// A handler wins over a canned result for the same key.
JavaValue RecordingJavaBridge::Answer(const std::string& key, const std::vector<JavaValue>& args) {
    if (auto h = handlers_.find(key); h != handlers_.end()) return h->second(args);
    if (auto r = results_.find(key); r != results_.end()) return r->second;
    return {};
}

JavaValue RecordingJavaBridge::CallStatic(const std::string& className, const std::string& method,
                                          const std::vector<JavaValue>& args) {
    // Recorded before answering, so a call whose handler throws is still in the list.
    calls_.push_back({className, method, args, nullptr});
    return Answer(className + "." + method, args);
}

JavaValue RecordingJavaBridge::GetStaticField(const std::string& className, const std::string& field) {
    // Fields share the result table with methods, so one SetResult entry answers both a field and
    // a method of that name; handlers are not asked.
    if (auto r = results_.find(className + "." + field); r != results_.end()) return r->second;
    return {};
}

JavaObject RecordingJavaBridge::FindClass(const std::string& className) { return MakeObject(className); }

JavaObject RecordingJavaBridge::NewObject(const std::string& className, const std::vector<JavaValue>& args) {
    calls_.push_back({className, "<init>", args, nullptr});
    JavaValue made = Answer(className + ".<init>", args);
    if (auto* o = std::get_if<JavaObject>(&made); o && *o) return *o;
    return MakeObject(className);
}

JavaValue RecordingJavaBridge::Call(const JavaObject& object, const std::string& method,
                                    const std::vector<JavaValue>& args) {
    RequireObject(object, method);
    calls_.push_back({object->className(), method, args, object});
    return Answer(object->className() + "." + method, args);
}

JavaValue RecordingJavaBridge::GetField(const JavaObject& object, const std::string& field) {
    RequireObject(object, field);
    if (auto r = results_.find(object->className() + "." + field); r != results_.end()) return r->second;
    return {};
}

JavaObject RecordingJavaBridge::CreateProxy(const std::string& interfaceName, JavaProxyHandler handler) {
    JavaObject proxy = MakeObject(interfaceName);
    proxies_.emplace_back(proxy, std::move(handler));
    return proxy;
}

JavaObject RecordingJavaBridge::MakeObject(const std::string& className) {
    return std::make_shared<FakeObject>(className, ++serial_);
}

JavaValue RecordingJavaBridge::InvokeProxy(const JavaObject& proxy, const std::string& method,
                                           const std::vector<JavaValue>& args) {
    // Proxies are matched by identity, not by interface name, so two proxies of one interface keep
    // separate handlers.
    for (const auto& [made, handler] : proxies_)
        if (made == proxy) return handler(method, args);
    throw JavaException("java.lang.IllegalArgumentException", "not a proxy");
}

void RecordingJavaBridge::SetResult(const std::string& className, const std::string& method, JavaValue value) {
    results_[className + "." + method] = std::move(value);
}

void RecordingJavaBridge::SetHandler(const std::string& className, const std::string& method, Handler handler) {
    handlers_[className + "." + method] = std::move(handler);
}

std::vector<RecordingJavaBridge::CallRecord> RecordingJavaBridge::CallsTo(const std::string& method) const {
    std::vector<CallRecord> out;
    for (const CallRecord& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

}  // namespace kelm::engine
