#pragma once
// Blits and texture copies.
#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Texture.h"

namespace kelm::render {

class GraphicsUtil {
public:
    // `source` into `dest` through `mat`'s blit program (a copy without a material).
    static bool Blit(const engine::Texture* source, engine::RenderTexture* dest, const engine::Material* mat);
    // Whole-texture copy.
    static bool CopyTexture(const engine::Texture* src, engine::Texture* dst);
    // The rectangle (0, 0, srcWidth, srcHeight) of element 0, level srcMip of src to (0, 0)
    // of element 0, level dstMip of dst.
    static bool CopyTexture(const engine::Texture* src, int srcMip, int srcWidth, int srcHeight, engine::Texture* dst,
                            int dstMip);
};

}  // namespace kelm::render
