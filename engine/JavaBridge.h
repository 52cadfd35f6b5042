#pragma once
// The one way native code reaches Java. On a device a JNI implementation serves it;
// here a folder-backed helper serves the app package's asset calls and a recording
// fake serves tests that only check routing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/ByteStream.h"

namespace kelm::engine {

// A boxed Java value: null, boolean, int, long, double, String or byte[].
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, Bytes>;

class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    // Calls a static method by name. A missing class or method, or a Java exception,
    // logs an error and returns null.
    virtual JavaValue CallStatic(const std::string& className, const std::string& method,
                                 const std::vector<JavaValue>& args) = 0;
    virtual JavaValue GetStaticField(const std::string& className, const std::string& field) = 0;

    // The bridge in use; a FolderAssetHelper over Application::streamingAssetsPath() until set.
    static JavaBridge& Current();
    static void SetCurrent(std::shared_ptr<JavaBridge> bridge);
};

// Full name of the framework's Java helper class that reads packaged files.
constexpr const char* kAndroidHelperClass = "com.kelm.framework.AndroidHelper";

// Serves the helper's "getAssetBytes", "isAssetExists" and "getAssetString" from a folder,
// the way the packaged assets are read on a device. Paths are relative to the folder;
// a path that leaves it is refused.
class FolderAssetHelper : public JavaBridge {
public:
    // An empty root means Application::streamingAssetsPath() at each call.
    explicit FolderAssetHelper(std::string root = "");
    JavaValue CallStatic(const std::string& className, const std::string& method,
                         const std::vector<JavaValue>& args) override;
    JavaValue GetStaticField(const std::string& className, const std::string& field) override;

private:
    std::string Root() const;
    std::string root_;
};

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
