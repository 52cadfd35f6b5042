#pragma once
// The Java bridge over JNI: the code a device runs, tested here against a desktop JVM.
//
// Methods and constructors are chosen by name from the arguments' types through Java
// reflection (public members, inherited ones included); the call itself goes through the
// JNI call of the chosen signature, so primitives stay primitives. Every call runs in its
// own local frame and checks for a Java exception after each JNI step. Objects handed out
// are global references, released when their last handle goes.
//
// The bridge's own Java classes (com.kelm.framework.KelmNative, KelmProxy) must be on the
// class path: their native methods carry messages from Java and proxy calls.
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace kelm::engine::jni {

class JniJavaBridge : public JavaBridge {
public:
    // Serves the VM the process runs (on a device, the one that loaded the library).
    explicit JniJavaBridge(JavaVM* vm);
    ~JniJavaBridge() override;

    // Starts the process's VM with these options ("-Djava.class.path=...", "-Xcheck:jni").
    // A process has one VM: a later call returns it and ignores the options. Null, with an
    // error log, when it cannot start.
    static JavaVM* StartVm(const std::vector<std::string>& options);

    JavaValue CallStatic(const std::string& className, const std::string& method,
                         const std::vector<JavaValue>& args) override;
    JavaValue GetStaticField(const std::string& className, const std::string& field) override;
    JavaObject FindClass(const std::string& className) override;
    JavaObject NewObject(const std::string& className, const std::vector<JavaValue>& args) override;
    JavaValue Call(const JavaObject& object, const std::string& method, const std::vector<JavaValue>& args) override;
    JavaValue GetField(const JavaObject& object, const std::string& field) override;
    JavaObject CreateProxy(const std::string& interfaceName, JavaProxyHandler handler) override;

    // The global reference behind a handle this bridge made; null for anything else.
    static jobject Unwrap(const JavaObject& object);

    struct Runtime;

private:
    std::shared_ptr<Runtime> runtime_;
};

}  // namespace kelm::engine::jni
