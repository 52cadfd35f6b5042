/*
 * Gives the UI one view of a texture, borrowed or owned: reads go through texture_ in both cases,
 * and owned_ is filled only when this object must destroy the texture.
 */
#include "engine/assets/NTexture.h"

namespace kelm::engine {

NTexture::NTexture(Texture2D* texture) : texture_(texture) {}

// Relies on texture_ being declared before owned_: get() must run before the move empties the
// pointer.
NTexture::NTexture(std::unique_ptr<Texture2D> texture) : texture_(texture.get()), owned_(std::move(texture)) {}

NTexture::~NTexture() = default;

int NTexture::width() const {
    Texture2D* t = nativeTexture();
    return t ? t->width() : 0;
}

int NTexture::height() const {
    Texture2D* t = nativeTexture();
    return t ? t->height() : 0;
}

void NTexture::Dispose() {
    if (placeholder_ || disposed_) return;
    disposed_ = true;
    texture_.Reset();
    owned_.reset();
}

NTexture* NTexture::Empty() {
    // Never freed: it must outlive every UI object, whatever order statics go in.
    static NTexture* empty = [] {
        auto texture = std::make_unique<Texture2D>(2, 2, TextureFormat::RGBA32, false, "NTexture.Empty");
        texture->SetPixels32(std::vector<Color32>(4, Color32{255, 255, 255, 255}));
        auto* n = new NTexture(std::move(texture));
        // Makes Dispose ignore this shared instance.
        n->placeholder_ = true;
        return n;
    }();
    return empty;
}

}  // namespace kelm::engine
