/*
 * Switches a loader between images: a new URL first clears the old content, then a package item is
 * fetched at once, while other URLs go to LoadExternal, whose outcome the two callbacks record.
 */
#include "engine/ui/GLoader.h"

#include "engine/log/Log.h"
#include "engine/ui/UIPackage.h"

namespace kelm::engine::ui {

void GLoader::set_url(const std::string& value) {
    if (value == url_) return;
    // Runs while url_ still holds the old value, so a FreeExternal override reads the URL being
    // left.
    ClearContent();
    url_ = value;
    if (url_.empty()) return;
    if (url_.starts_with("ui://")) {
        texture_ = UIPackage::GetItemTexture(url_);
        if (!texture_) Log::WarningF("GLoader {0}: no image for {1}", name, url_);
        return;
    }
    LoadExternal();
}

void GLoader::LoadExternal() {
    Log::WarningF("GLoader {0}: no source for the external image {1}", name, url_);
    OnExternalLoadFailed();
}

void GLoader::OnExternalLoadSuccess(std::shared_ptr<NTexture> texture) {
    texture_ = std::move(texture);
    external_ = true;
    externalLoad_ = ExternalLoad::Succeeded;
}

void GLoader::OnExternalLoadFailed() {
    texture_.reset();
    external_ = false;
    externalLoad_ = ExternalLoad::Failed;
}

void GLoader::ClearContent() {
    // external_ marks a texture that came through OnExternalLoadSuccess; a package texture is only
    // released here, not handed to FreeExternal.
    if (external_ && texture_) FreeExternal(texture_);
    texture_.reset();
    external_ = false;
    externalLoad_ = ExternalLoad::None;
}

void GLoader::Dispose() {
    if (isDisposed()) return;
    ClearContent();
    GObject::Dispose();
}

}  // namespace kelm::engine::ui
