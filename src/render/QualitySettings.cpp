/*
 * Sets the host's filtering and mip streaming, and keeps one snapshot of its mip limit; later
 * changes in the host reach GetBaseTextureLevel but not masterTextureLimit.
 */
#include "render/QualitySettings.h"

#include "engine/device/QualitySettings.h"

namespace kelm::render {

int QualitySettings::masterTextureLimit = 0;

void QualitySettings::Init() {
    engine::QualitySettings::set_anisotropicFiltering(engine::AnisotropicFiltering::Enable);
    engine::QualitySettings::set_streamingMipmapsActive(false);
    masterTextureLimit = engine::QualitySettings::globalTextureMipmapLimit();
}

int QualitySettings::GetBaseTextureLevel() { return engine::QualitySettings::globalTextureMipmapLimit(); }

}  // namespace kelm::render
