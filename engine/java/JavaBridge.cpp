/*
 * Keeps the process's current bridge and supplies the answers of a bridge that has no Java
 * runtime. Current() returns the bridge that was set or else a function-local default, and the
 * base versions of the optional calls end in NoRuntime, so an implementation overrides what it can
 * serve.
 */
#include "engine/java/JavaBridge.h"

#include <memory>

#include "engine/java/folder/FolderAssetHelper.h"

namespace kelm::engine {

namespace {

std::shared_ptr<JavaBridge>& CurrentBridge() {
    static std::shared_ptr<JavaBridge> bridge;
    return bridge;
}

JavaBridge& DefaultBridge() {
    static FolderAssetHelper helper;
    return helper;
}

}  // namespace

// The base class is built first, so what() is joined from both strings before they are moved into
// the members.
JavaException::JavaException(std::string javaClass, std::string message)
    : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)), message_(std::move(message)) {}

JavaBridge& JavaBridge::Current() {
    auto& bridge = CurrentBridge();
    return bridge ? *bridge : DefaultBridge();
}

// Null brings the default back. A reference taken from Current() earlier owns nothing and dangles
// if this drops the old bridge's last owner.
void JavaBridge::SetCurrent(std::shared_ptr<JavaBridge> bridge) { CurrentBridge() = std::move(bridge); }

void JavaBridge::RequireObject(const JavaObject& object, const std::string& member) {
    if (!object) throw JavaException("java.lang.NullPointerException", "cannot use " + member + " on a null object");
}

void JavaBridge::NoRuntime(const std::string& what) {
    throw JavaException("java.lang.UnsupportedOperationException", "no Java runtime for " + what);
}

JavaObject JavaBridge::FindClass(const std::string& className) { NoRuntime("class " + className); }

JavaObject JavaBridge::NewObject(const std::string& className, const std::vector<JavaValue>&) {
    NoRuntime("new " + className);
}

JavaValue JavaBridge::Call(const JavaObject& object, const std::string& method, const std::vector<JavaValue>&) {
    // The null check comes first because className() is read through the object.
    RequireObject(object, method);
    NoRuntime(object->className() + "." + method);
}

JavaValue JavaBridge::GetField(const JavaObject& object, const std::string& field) {
    RequireObject(object, field);
    NoRuntime(object->className() + "." + field);
}

JavaObject JavaBridge::CreateProxy(const std::string& interfaceName, JavaProxyHandler) {
    NoRuntime("a proxy of " + interfaceName);
}

const char* JavaTypeName(const JavaValue& value) {
    static constexpr const char* kNames[] = {"null", "boolean", "int", "long", "double", "String", "byte[]", "Object"};
    // A null object handle still has the variant index of an object, so it is caught before the
    // table, whose order follows JavaValue's alternatives.
    if (const JavaObject* o = std::get_if<JavaObject>(&value); o && !*o) return "null";
    return kNames[value.index()];
}

}  // namespace kelm::engine
