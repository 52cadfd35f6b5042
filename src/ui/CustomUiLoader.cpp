#include "ui/CustomUiLoader.h"

#include <memory>

#include "engine/assets/NTexture.h"
#include "resources/ResMgr.h"

namespace kelm::ui {

using resources::ResMgr;

void CustomUiLoader::LoadExternal() {
    const std::string& address = url();
    if (address.empty() || address == "null") return;
    engine::Texture2D* texture =
        address.front() == '_' ? ResMgr::UiLoadSprite(address.substr(1)) : ResMgr::LoadTextureSync(address);
    if (!texture) {
        OnExternalLoadFailed();
        return;
    }
    // Borrowed and liveness-checked: the cache owns the texture, and an unload leaves the
    // loader empty rather than dangling.
    OnExternalLoadSuccess(std::make_shared<engine::NTexture>(texture));
}

}  // namespace kelm::ui
