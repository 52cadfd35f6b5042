/*
 * Keeps the process-wide application facts in function-local statics, so each starts at its
 * default on first use and holds the last value set. The string and list getters return references
 * to that storage, so a caller that keeps one sees later changes.
 */
#include "engine/device/Application.h"

namespace kelm::engine {

namespace {
std::string& PersistentPath() {
    static std::string path = ".";
    return path;
}
std::string& AppPath() {
    static std::string path = ".";
    return path;
}
RuntimePlatform& Platform() {
    static RuntimePlatform p = RuntimePlatform::Android;
    return p;
}
}  // namespace

const std::string& Application::persistentDataPath() { return PersistentPath(); }
// Strips trailing slashes so callers can append "/name": "/data/app//" becomes "/data/app". The
// size test keeps a lone "/" as the root and lets an empty path through.
void Application::SetPersistentDataPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    PersistentPath() = std::move(path);
}
const std::string& Application::streamingAssetsPath() { return AppPath(); }
void Application::SetStreamingAssetsPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    AppPath() = std::move(path);
}
RuntimePlatform Application::platform() { return Platform(); }
void Application::SetPlatform(RuntimePlatform p) { Platform() = p; }

namespace {
bool& QuitFlag() {
    static bool quit = false;
    return quit;
}
}  // namespace

// Only raises a flag, which stays up until ResetQuit.
void Application::Quit() { QuitFlag() = true; }
bool Application::quitRequested() { return QuitFlag(); }
void Application::ResetQuit() { QuitFlag() = false; }

namespace {
std::vector<std::string>& OpenedURLs() {
    static std::vector<std::string> urls;
    return urls;
}
std::string& Identifier() {
    static std::string id = "com.kelm.client";
    return id;
}
}  // namespace

// Repeated URLs are each kept until ClearOpenedURLs.
void Application::OpenURL(const std::string& url) { OpenedURLs().push_back(url); }
const std::vector<std::string>& Application::openedURLs() { return OpenedURLs(); }
void Application::ClearOpenedURLs() { OpenedURLs().clear(); }
const std::string& Application::identifier() { return Identifier(); }
void Application::SetIdentifier(std::string identifier) { Identifier() = std::move(identifier); }

}  // namespace kelm::engine
