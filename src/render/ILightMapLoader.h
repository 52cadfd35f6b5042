#pragma once
// Where the light-map manager gets its records from.
#include <functional>
#include <string>

namespace kelm::render {

class LightMapRecord;

using LightMapRecordCallback = std::function<void(LightMapRecord* record)>;

class ILightMapLoader {
public:
    virtual ~ILightMapLoader() = default;
    // The manager no longer needs the record of that path.
    virtual void UnloadLightMapCfg(const std::string& configPath) = 0;
    // Passes the record of that path to the callback, at once or on a later frame; passing
    // null is allowed (the manager drops the request).
    virtual void LoadLightMapCfg(const std::string& configPath, LightMapRecordCallback callback) = 0;
};

}  // namespace kelm::render
