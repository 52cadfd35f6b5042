#pragma once
// The UI package's texture: a Texture2D, either borrowed (content loaded from bundles) or
// owned (images the UI made itself), plus a shared placeholder for "no texture yet".
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class NTexture {
public:
    // Borrows the texture: Dispose leaves it alone.
    explicit NTexture(Texture2D* texture);
    // Owns the texture: Dispose destroys it.
    explicit NTexture(std::unique_ptr<Texture2D> texture);
    ~NTexture();
    NTexture(const NTexture&) = delete;
    NTexture& operator=(const NTexture&) = delete;

    // Null once disposed or once the texture is destroyed.
    Texture2D* nativeTexture() const { return texture_.Get(); }
    // 0 without a texture.
    int width() const;
    int height() const;
    bool disposed() const { return disposed_; }

    // Lets go of the texture, destroying it when owned. Disposing the placeholder is ignored.
    void Dispose();

    // A 2x2 white texture shared by everyone; never disposed.
    static NTexture* Empty();

private:
    Ref<Texture2D> texture_;
    std::unique_ptr<Texture2D> owned_;
    bool disposed_ = false;
    bool placeholder_ = false;
};

}  // namespace kelm::engine
