#pragma once
// The one way native code reaches Java. On a device a JNI implementation serves it;
// here a folder-backed helper (java/folder) serves the app package's asset calls.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/io/ByteStream.h"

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

}  // namespace kelm::engine
