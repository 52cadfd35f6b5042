#pragma once
// The one way native code reaches Java. On a device the JNI implementation (java/jni)
// serves it; without a Java runtime a folder-backed helper (java/folder) serves the app
// package's asset calls and answers the player's activity as null.
//
// Calls resolve their Java method by name from the arguments' types: String, int (int32_t),
// boolean, long (int64_t), double, byte[] (Bytes), a kept Java object or null. Primitives
// stay primitives. A Java exception thrown by the call, a missing class, method or field,
// and a call on a null object all throw JavaException.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/io/ByteStream.h"

namespace kelm::engine {

// A Java exception, or a failure the bridge reports as one: the Java class and its message.
class JavaException : public std::runtime_error {
public:
    JavaException(std::string javaClass, std::string message);
    const std::string& javaClass() const { return javaClass_; }
    const std::string& javaMessage() const { return message_; }

private:
    std::string javaClass_;
    std::string message_;
};

// A Java object native code keeps (a global reference on a device); released when the
// last handle to it goes.
class JavaRef {
public:
    virtual ~JavaRef() = default;
    // The Java class name of the object, "java.util.HashMap".
    virtual std::string className() const = 0;
};
using JavaObject = std::shared_ptr<JavaRef>;

// A Java value: null, boolean, int, long, double, String, byte[] or an object.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, Bytes, JavaObject>;

// Serves a Java interface proxy: called with the interface method's name and its
// arguments (boxed primitives arrive as their values). May run on any Java thread.
using JavaProxyHandler = std::function<JavaValue(const std::string& method, const std::vector<JavaValue>& args)>;

class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    // Calls a static method by name.
    virtual JavaValue CallStatic(const std::string& className, const std::string& method,
                                 const std::vector<JavaValue>& args) = 0;
    virtual JavaValue GetStaticField(const std::string& className, const std::string& field) = 0;

    // The class object of a class, by its dotted name.
    virtual JavaObject FindClass(const std::string& className);
    // A new object of the class, made by the constructor the arguments select.
    virtual JavaObject NewObject(const std::string& className, const std::vector<JavaValue>& args);
    // Calls an instance method by name on object.
    virtual JavaValue Call(const JavaObject& object, const std::string& method, const std::vector<JavaValue>& args);
    virtual JavaValue GetField(const JavaObject& object, const std::string& field);
    // An object implementing the Java interface whose every call reaches handler.
    virtual JavaObject CreateProxy(const std::string& interfaceName, JavaProxyHandler handler);

    // The bridge in use; a FolderAssetHelper over Application::streamingAssetsPath() until set.
    static JavaBridge& Current();
    static void SetCurrent(std::shared_ptr<JavaBridge> bridge);

protected:
    // Throws the JavaException Java gives for a call on null.
    static void RequireObject(const JavaObject& object, const std::string& member);
    // Throws the JavaException of a bridge without a Java runtime.
    [[noreturn]] static void NoRuntime(const std::string& what);
};

// A value's Java type in messages: "String", "int", "null", ...
const char* JavaTypeName(const JavaValue& value);

// Full name of the framework's Java helper class that reads packaged files.
constexpr const char* kAndroidHelperClass = "com.kelm.framework.AndroidHelper";
// The engine's Java player class and its static field holding the current activity.
constexpr const char* kPlayerClass = "com.kelm.framework.KelmPlayer";
constexpr const char* kCurrentActivityField = "currentActivity";
// The activity's field holding the player object, whose view the game draws in.
constexpr const char* kActivityPlayerField = "mKelmPlayer";

}  // namespace kelm::engine
