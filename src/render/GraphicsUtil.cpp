/*
 * Forwards to engine::Graphics and returns its bool unchanged, adding no checks.
 */
#include "render/GraphicsUtil.h"

#include "engine/render/Graphics.h"

namespace kelm::render {

bool GraphicsUtil::Blit(const engine::Texture* source, engine::RenderTexture* dest, const engine::Material* mat) {
    return engine::Graphics::Blit(source, dest, mat);
}

bool GraphicsUtil::CopyTexture(const engine::Texture* src, engine::Texture* dst) {
    return engine::Graphics::CopyTexture(src, dst);
}

bool GraphicsUtil::CopyTexture(const engine::Texture* src, int srcMip, int srcWidth, int srcHeight,
                               engine::Texture* dst, int dstMip) {
    // The size is measured in level srcMip: for a texture 256 wide, srcMip 1 is copied at full
    // width with srcWidth 128.
    return engine::Graphics::CopyTexture(src, 0, srcMip, 0, 0, srcWidth, srcHeight, dst, 0, dstMip, 0, 0);
}

}  // namespace kelm::render
