#pragma once
// A Java bridge for tests that only check routing.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace kelm::engine {

// Records every call; answers from a table of canned results (class + "." + method, the
// class of an object being its class name) or from handlers, which may throw. Objects are
// stand-ins that carry a class name and a serial.
class RecordingJavaBridge : public JavaBridge {
public:
    struct CallRecord {
        std::string className;
        std::string method;  // "<init>" for NewObject
        std::vector<JavaValue> args;
        JavaObject target;  // the object of an instance call; null for static calls
    };
    using Handler = std::function<JavaValue(const std::vector<JavaValue>&)>;

    class FakeObject : public JavaRef {
    public:
        FakeObject(std::string className, int serial) : className_(std::move(className)), serial_(serial) {}
        std::string className() const override { return className_; }
        int serial() const { return serial_; }

    private:
        std::string className_;
        int serial_;
    };

    JavaValue CallStatic(const std::string& className, const std::string& method,
                         const std::vector<JavaValue>& args) override;
    JavaValue GetStaticField(const std::string& className, const std::string& field) override;
    JavaObject FindClass(const std::string& className) override;
    JavaObject NewObject(const std::string& className, const std::vector<JavaValue>& args) override;
    JavaValue Call(const JavaObject& object, const std::string& method, const std::vector<JavaValue>& args) override;
    JavaValue GetField(const JavaObject& object, const std::string& field) override;
    JavaObject CreateProxy(const std::string& interfaceName, JavaProxyHandler handler) override;

    // A fresh stand-in object of the class.
    JavaObject MakeObject(const std::string& className);
    // Runs the handler of a proxy made by CreateProxy, as Java would.
    JavaValue InvokeProxy(const JavaObject& proxy, const std::string& method, const std::vector<JavaValue>& args);

    void SetResult(const std::string& className, const std::string& method, JavaValue value);
    void SetHandler(const std::string& className, const std::string& method, Handler handler);
    const std::vector<CallRecord>& calls() const { return calls_; }
    // The calls to one method, in order.
    std::vector<CallRecord> CallsTo(const std::string& method) const;
    void ClearCalls() { calls_.clear(); }

private:
    JavaValue Answer(const std::string& key, const std::vector<JavaValue>& args);

    std::vector<CallRecord> calls_;
    std::map<std::string, JavaValue> results_;
    std::map<std::string, Handler> handlers_;
    std::vector<std::pair<JavaObject, JavaProxyHandler>> proxies_;  // kept alive: Java would keep them
    int serial_ = 0;
};

}  // namespace kelm::engine
