#include "support/RecordingJavaBridge.h"

namespace kelm::engine {

JavaValue RecordingJavaBridge::CallStatic(const std::string& className, const std::string& method,
                                          const std::vector<JavaValue>& args) {
    calls_.push_back({className, method, args});
    std::string key = className + "." + method;
    if (auto h = handlers_.find(key); h != handlers_.end()) return h->second(args);
    if (auto r = results_.find(key); r != results_.end()) return r->second;
    return {};
}

JavaValue RecordingJavaBridge::GetStaticField(const std::string& className, const std::string& field) {
    if (auto r = results_.find(className + "." + field); r != results_.end()) return r->second;
    return {};
}

void RecordingJavaBridge::SetResult(const std::string& className, const std::string& method, JavaValue value) {
    results_[className + "." + method] = std::move(value);
}

void RecordingJavaBridge::SetHandler(const std::string& className, const std::string& method,
                                     std::function<JavaValue(const std::vector<JavaValue>&)> handler) {
    handlers_[className + "." + method] = std::move(handler);
}

}  // namespace kelm::engine
