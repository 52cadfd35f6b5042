#include "engine/assets/SceneManager.h"

#include <fstream>
#include <sstream>

#include "engine/assets/SceneAsset.h"
#include "engine/core/World.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"

namespace kelm::engine {
namespace {

bool ValidName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

// Finishes the operation without success if the queued build is dropped before it runs
// (a later load replaced it, or the world went away).
struct LandingGuard {
    std::shared_ptr<SceneLoadOperation> op;
    ~LandingGuard() {
        if (op && !op->isDone()) {
            Log::WarningF("SceneManager: load of scene '{0}' was dropped before it landed", op->sceneName());
            op->Finish(false);
        }
    }
};

std::shared_ptr<SceneAsset> ReadScene(const std::string& name) {
    if (!ValidName(name)) {
        Log::ErrorF("SceneManager: bad scene name '{0}' (expected a plain file name)", name);
        return nullptr;
    }
    const std::string path = SceneManager::ScenePath(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::ErrorF("SceneManager: scene '{0}' not found at {1}", name, path);
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        Log::ErrorF("SceneManager: could not read scene '{0}' from {1}", name, path);
        return nullptr;
    }
    std::string error;
    std::unique_ptr<SceneAsset> scene = SceneAsset::Parse(name, text.str(), &error);
    if (!scene) {
        Log::ErrorF("SceneManager: scene '{0}' at {1} does not parse: {2}", name, path, error);
        return nullptr;
    }
    return std::shared_ptr<SceneAsset>(std::move(scene));
}

bool Queue(const std::string& name, std::shared_ptr<SceneLoadOperation> op) {
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::ErrorF("SceneManager: cannot load scene '{0}' without a world", name);
        return false;
    }
    std::shared_ptr<SceneAsset> scene = ReadScene(name);
    if (!scene) return false;
    auto guard = std::make_shared<LandingGuard>();
    guard->op = std::move(op);
    world->LoadScene(name, [scene, guard] {
        scene->Build();
        if (guard->op) guard->op->Finish(true);
    });
    return true;
}

}  // namespace

std::string SceneManager::ScenePath(const std::string& name) {
    return Application::streamingAssetsPath() + "/Scenes/" + name + ".scene";
}

bool SceneManager::LoadScene(const std::string& name) { return Queue(name, nullptr); }

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>(name);
    if (!Queue(name, op)) op->Finish(false);
    return op;
}

std::string SceneManager::GetActiveSceneName() {
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::Error("SceneManager: no world, so no active scene");
        return {};
    }
    return world->activeSceneName();
}

}  // namespace kelm::engine
