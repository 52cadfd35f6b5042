/*
 * Keeps three settings in one function-local static that the accessors reach through Current().
 * Nothing here locks or checks ranges, so threads that share the settings must synchronise
 * themselves, and a negative limit comes back as it was set.
 */
#include "engine/device/QualitySettings.h"

namespace kelm::engine {

namespace {
struct State {
    int mipLimit = 0;
    AnisotropicFiltering anisotropic = AnisotropicFiltering::Enable;
    bool streaming = false;
};
State& Current() {
    static State s;
    return s;
}
}  // namespace

int QualitySettings::globalTextureMipmapLimit() { return Current().mipLimit; }
void QualitySettings::set_globalTextureMipmapLimit(int limit) { Current().mipLimit = limit; }
AnisotropicFiltering QualitySettings::anisotropicFiltering() { return Current().anisotropic; }
void QualitySettings::set_anisotropicFiltering(AnisotropicFiltering mode) { Current().anisotropic = mode; }
bool QualitySettings::streamingMipmapsActive() { return Current().streaming; }
void QualitySettings::set_streamingMipmapsActive(bool active) { Current().streaming = active; }
// The defaults come from State's member initialisers, so a field added there is reset without a
// change here.
void QualitySettings::Reset() { Current() = State{}; }

}  // namespace kelm::engine
