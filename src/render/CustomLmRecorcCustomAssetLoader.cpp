/*
 * Loads one fixed record whatever path is asked for and runs the callback before LoadLightMapCfg
 * returns, so callers must be ready by then.
 */
#include "render/CustomLmRecorcCustomAssetLoader.h"

#include "engine/assets/Resources.h"
#include "render/LightMapRecord.h"

namespace kelm::render {

void CustomLmRecorcCustomAssetLoader::LoadLightMapCfg(const std::string& configPath, LightMapRecordCallback callback) {
    if (!callback) return;
    callback(engine::Resources::Load<LightMapRecord>(engine::AssetKind::Data, kRecordResource));
}

}  // namespace kelm::render
