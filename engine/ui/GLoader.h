#pragma once
// A loader shows the image its URL names: a package item ("ui://...") from its package,
// anything else through LoadExternal, which subclasses provide and which answers with
// OnExternalLoadSuccess or OnExternalLoadFailed.
#include <memory>
#include <string>

#include "engine/assets/NTexture.h"
#include "engine/ui/GObject.h"

namespace kelm::engine::ui {

class GLoader : public GObject {
public:
    enum class ExternalLoad { None, Succeeded, Failed };

    const std::string& url() const { return url_; }
    // Lets go of what it shows, then loads the new URL (an empty one shows nothing).
    void set_url(const std::string& value);
    // What it shows; null when nothing (or when the texture went away with its bundle).
    NTexture* texture() const { return texture_ && texture_->nativeTexture() ? texture_.get() : nullptr; }
    // How the last external load ended (None while none has reported).
    ExternalLoad externalLoad() const { return externalLoad_; }

    void Dispose() override;

protected:
    // The plain loader has no source for external images: the load fails.
    virtual void LoadExternal();
    // Called with an external texture the loader lets go of.
    virtual void FreeExternal(const std::shared_ptr<NTexture>& /*texture*/) {}
    void OnExternalLoadSuccess(std::shared_ptr<NTexture> texture);
    void OnExternalLoadFailed();

private:
    void ClearContent();

    std::string url_;
    std::shared_ptr<NTexture> texture_;
    bool external_ = false;
    ExternalLoad externalLoad_ = ExternalLoad::None;
};

}  // namespace kelm::engine::ui
