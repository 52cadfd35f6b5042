#pragma once
// The Java bridge over a folder: the app package's asset helper without a device.
#include <string>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace kelm::engine {

// Serves the helper's "getAssetBytes", "isAssetExists" and "getAssetString" from a folder,
// the way the packaged assets are read on a device. Paths are relative to the folder;
// a path that leaves it is refused (null, or false for "isAssetExists"). The player's
// current activity is null; every other class, method or field is missing.
class FolderAssetHelper : public JavaBridge {
public:
    // An empty root means Application::streamingAssetsPath() at each call.
    explicit FolderAssetHelper(std::string root = "");
    JavaValue CallStatic(const std::string& className, const std::string& method,
                         const std::vector<JavaValue>& args) override;
    JavaValue GetStaticField(const std::string& className, const std::string& field) override;
    // The helper and player classes are known; every other class is missing.
    JavaObject FindClass(const std::string& className) override;

private:
    std::string Root() const;
    std::string root_;
};

}  // namespace kelm::engine
