#pragma once
// Scenes loaded by name, from the open bundles or from the app folder's built-in scenes:
//     the entry "scene/<name, lower-cased>" of an open bundle ("City" is "scene/city"), else
//     <Application::streamingAssetsPath()>/Scenes/<name>.scene
// each a JSON scene as read by SceneAsset ({"roots": [NODE, ...]}). A bundle scene wins over a
// built-in one of the same name. A name is a plain file name (no folders, no "..").
//
// A load goes through World::LoadScene, so the old scene is replaced at the end of the frame.
// The scene is found and parsed at the call: a missing or bad scene fails at once and leaves
// the current scene (and any load already pending) alone. A bundle scene is held by handle
// until it lands; when its bundle is unloaded first, the load ends without success.
#include <memory>
#include <string>

#include "engine/core/Routine.h"

namespace kelm::engine {

// Done once its scene has landed, or once it is known that it never will.
class SceneLoadOperation : public AsyncOperation {
public:
    explicit SceneLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
    const std::string& sceneName() const { return sceneName_; }
    // True when the scene was built; false while pending and after a failure.
    bool succeeded() const { return succeeded_; }
    void Finish(bool succeeded) {
        succeeded_ = succeeded;
        Complete();
    }

private:
    std::string sceneName_;
    bool succeeded_ = false;
};

class SceneManager {
public:
    // Queues the scene on the current world; false with an error log when there is no world,
    // the name is bad, or the scene is in no open bundle and no file, or does not parse.
    static bool LoadScene(const std::string& name);
    // As LoadScene; the operation is never null. On failure it is done at once; a load that is
    // replaced by a later one before it lands is done without success and a warning.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    // Name of the current world's active scene; empty with an error log without a world.
    static std::string GetActiveSceneName();
    // The file a scene name maps to.
    static std::string ScenePath(const std::string& name);
};

}  // namespace kelm::engine
