#pragma once
// A Java bridge for tests that only check routing.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace kelm::engine {

// Records every call; answers from a table of canned results (class + "." + method).
class RecordingJavaBridge : public JavaBridge {
public:
    struct Call {
        std::string className;
        std::string method;
        std::vector<JavaValue> args;
    };
    JavaValue CallStatic(const std::string& className, const std::string& method,
                         const std::vector<JavaValue>& args) override;
    JavaValue GetStaticField(const std::string& className, const std::string& field) override;

    void SetResult(const std::string& className, const std::string& method, JavaValue value);
    void SetHandler(const std::string& className, const std::string& method,
                    std::function<JavaValue(const std::vector<JavaValue>&)> handler);
    const std::vector<Call>& calls() const { return calls_; }

private:
    std::vector<Call> calls_;
    std::map<std::string, JavaValue> results_;
    std::map<std::string, std::function<JavaValue(const std::vector<JavaValue>&)>> handlers_;
};

}  // namespace kelm::engine
