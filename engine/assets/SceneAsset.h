#pragma once
// A scene stored as JSON in the bundle entry "scene/<name>": {"roots": [NODE, ...]}, the
// nodes as in templates. Ids are unique across the whole scene, so a $ref may cross roots.
//
// Build is meant to run as a scene load's build step; hold the scene by handle, since its
// bundle may be unloaded before the load runs at the end of the frame:
//     world.LoadScene("main", [scene = Ref<SceneAsset>(s)] { if (scene) scene->Build(); });
// All roots are built asleep and woken in order once every field of every root is set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TemplateAsset.h"
#include "engine/content/AssetBundle.h"

namespace kelm::engine {

class GameObject;

class SceneAsset : public Asset {
public:
    // Null with `error` set when the JSON is not a scene.
    static std::unique_ptr<SceneAsset> Parse(std::string name, std::string_view json, std::string* error);
    // Makes Parse the loader of AssetKind::Scene entries.
    static void RegisterFactory();

    // Creates the scene's roots in the current world, as root objects; returns them.
    std::vector<GameObject*> Build() const;

private:
    SceneAsset(std::string name, std::unique_ptr<TemplateDocument> doc);
    std::unique_ptr<TemplateDocument> doc_;
};

}  // namespace kelm::engine
