#pragma once
// The shipped record loader: the built-in data asset "LightMap/LightMapRecord" for every
// path, handed over at once.
#include "render/ILightMapLoader.h"
#include "render/LightMapSingleton.h"

namespace kelm::render {

class CustomLmRecorcCustomAssetLoader : public LightMapSingleton<CustomLmRecorcCustomAssetLoader>,
                                        public ILightMapLoader {
public:
    static constexpr const char* kRecordResource = "LightMap/LightMapRecord";

    // Without a callback, nothing. A missing record is passed as null (Resources warns).
    void LoadLightMapCfg(const std::string& configPath, LightMapRecordCallback callback) override;
    // Nothing to unload: the built-in resources stay open.
    void UnloadLightMapCfg(const std::string& configPath) override {}
};

}  // namespace kelm::render
