/*
 * Holds the persistent data path and the platform as process-wide values, created on first use;
 * until set, they are "." and Android.
 */
#include "engine/Application.h"

namespace kelm::engine {

namespace {
std::string& PersistentPath() {
    static std::string path = ".";
    return path;
}
RuntimePlatform& Platform() {
    static RuntimePlatform p = RuntimePlatform::Android;
    return p;
}
}  // namespace

const std::string& Application::persistentDataPath() { return PersistentPath(); }
// Trailing slashes go, but a lone one stays: "/data//" becomes "/data", "/" is kept.
void Application::SetPersistentDataPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    PersistentPath() = std::move(path);
}
RuntimePlatform Application::platform() { return Platform(); }
void Application::SetPlatform(RuntimePlatform p) { Platform() = p; }

}  // namespace kelm::engine
