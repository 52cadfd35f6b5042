/*
 * Reads files packed in the app by calling static methods of a Java helper class. The three
 * readers share Call, which turns a Java exception into an empty JavaValue, and then pick out the
 * type they expect. An empty answer means "not there" and passes quietly; another type is logged
 * as a warning and treated the same way.
 */
#include "core/AndroidPlugin.h"

#include "engine/java/JavaBridge.h"
#include "engine/log/Log.h"

namespace kelm::core {

using engine::JavaBridge;
using engine::JavaValue;

std::optional<std::string> AndroidPlugin::_helper;

namespace {

// A Java exception answers null: the in-app readers take null as "not there".
JavaValue Call(const char* method, const std::string& path) {
    try {
        return JavaBridge::Current().CallStatic(AndroidPlugin::AndroidHelper(), method, {JavaValue{path}});
    } catch (const engine::JavaException& e) {
        engine::Log::ErrorF("AndroidPlugin.{0} failed for {1}: {2}", method, path, e.what());
        // The default JavaValue holds monostate, so the readers add no type warning to the error
        // just logged.
        return {};
    }
}

// Only a wrong answer type is news here.
void WarnType(const char* method, const std::string& path) {
    engine::Log::WarningF("AndroidPlugin.{0}: unexpected answer type for {1}", method, path);
}

}  // namespace

const std::string& AndroidPlugin::AndroidHelper() {
    // Filled on first use and kept, so later calls return a reference to the same string.
    if (!_helper) _helper = engine::kAndroidHelperClass;
    return *_helper;
}

std::optional<engine::Bytes> AndroidPlugin::GetAssetBytes(const std::string& path) {
    JavaValue v = Call("getAssetBytes", path);
    if (auto* bytes = std::get_if<engine::Bytes>(&v)) return std::move(*bytes);
    if (!std::holds_alternative<std::monostate>(v)) WarnType("getAssetBytes", path);
    return std::nullopt;
}

bool AndroidPlugin::IsAssetExists(const std::string& path) {
    const JavaValue v = Call("isAssetExists", path);
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    if (!std::holds_alternative<std::monostate>(v)) WarnType("isAssetExists", path);
    // False covers a missing asset and a failed call alike; the log tells them apart.
    return false;
}

std::optional<std::string> AndroidPlugin::GetAssetString(const std::string& path) {
    JavaValue v = Call("getAssetString", path);
    if (auto* s = std::get_if<std::string>(&v)) return std::move(*s);
    if (!std::holds_alternative<std::monostate>(v)) WarnType("getAssetString", path);
    return std::nullopt;
}

}  // namespace kelm::core
