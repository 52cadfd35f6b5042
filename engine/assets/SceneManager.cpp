#include "engine/assets/SceneManager.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/assets/SceneAsset.h"
#include "engine/content/AssetBundle.h"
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

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The scene of that name in the first open bundle that has one; nullopt when none has it,
// null (after an error) when the bundle's entry does not load.
std::optional<SceneAsset*> FindInBundles(const std::string& name) {
    const std::string entry = Lower(name);
    for (AssetBundle* bundle : AssetBundle::GetAllLoadedAssetBundles()) {
        if (!bundle->Contains(AssetKind::Scene, entry)) continue;
        SceneAsset* scene = bundle->LoadAsset<SceneAsset>(AssetKind::Scene, entry);
        if (!scene) Log::ErrorF("SceneManager: scene '{0}' of bundle {1} does not load", name, bundle->name());
        return scene;
    }
    return std::nullopt;
}

std::shared_ptr<SceneAsset> ReadFile(const std::string& name) {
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
    if (!ValidName(name)) {
        Log::ErrorF("SceneManager: bad scene name '{0}' (expected a plain file name)", name);
        return false;
    }
    std::optional<SceneAsset*> inBundle = FindInBundles(name);
    if (inBundle && !*inBundle) return false;
    std::shared_ptr<SceneAsset> file;
    if (!inBundle) {
        file = ReadFile(name);
        if (!file) return false;
    }
    auto guard = std::make_shared<LandingGuard>();
    guard->op = std::move(op);
    world->LoadScene(name, [bundled = Ref<SceneAsset>(inBundle.value_or(nullptr)), file, guard, name] {
        const SceneAsset* scene = file ? file.get() : bundled.Get();
        if (!scene) {
            Log::WarningF("SceneManager: the bundle of scene '{0}' was unloaded before the scene landed", name);
            if (guard->op) guard->op->Finish(false);
            return;
        }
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
