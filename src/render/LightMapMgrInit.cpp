/*
 * Sets up the shared manager on enable; a load request made while no loader is set is dropped.
 */
#include "render/LightMapMgrInit.h"

#include "render/CustomLmRecorcCustomAssetLoader.h"
#include "render/LightMapMgr.h"

namespace kelm::render {

void LightMapMgrInit::OnEnable() {
    LightMapMgr::Instance()->Init(CustomLmRecorcCustomAssetLoader::Instance(), 1.0f, 1, false);
}

}  // namespace kelm::render
