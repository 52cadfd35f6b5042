#pragma once
// The texture operations the light-map blend relies on: a copy-compatible clone of a
// texture, and a blend of two textures into a third through a blend material, rendered in
// a pooled temporary render texture and copied back level by level.
#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Texture2D.h"

namespace kelm::render {

class Texture2DExtend {
public:
    // The property ids of "_BlendTex" and "_BlendValue".
    static const int BlendTexID;
    static const int BlendValueID;

    // The device takes `format` as a texture and its mapped render-texture format as a
    // render texture and for render usage.
    static bool IsCompatibleCopyTextureFormat(engine::TextureFormat format);
    // The render-texture format a texture of that format is rendered in; the default
    // render-texture format for formats without one (compressed ones among them).
    static engine::RenderTextureFormat Texture2RenderTextureFormat(engine::TextureFormat format);
    // The first of RGBA4444, ARGB4444, RGBA32 the device can copy, else ARGB32; the
    // argument does not change the choice.
    static engine::TextureFormat GetCompatibleCopyTextureFormat(engine::GraphicsFormat format);

    // A texture of self's size, mip chain (when it has more than one level) and sampler
    // settings, named self's name + "_inst", with its pixels cleared; in a copy-compatible
    // format when isForCopy, else in self's. Null, with an error log, for no texture or one
    // without texels. The caller owns it.
    static std::unique_ptr<engine::Texture2D> NewOne(const engine::Texture2D* self, bool isForCopy);
    // Both exist with equal width, height, format and mip count.
    static bool IsCanBlendTo(const engine::Texture2D* self, const engine::Texture2D* target);
    // self = lerp(source, target, blendWeight) per texel, rendered through blendMat (which
    // gets "_BlendTex" and "_BlendValue"). Under a global mip limit L > 0 the blend renders
    // at target's size >> L (taken modulo 32, never below 1) when target has a chain, and
    // copies level m of that render to resident level m of self for m below self's level
    // count - L. The temporary render texture is given back on every path. False with an
    // error log when a texture or the material is missing, or the render or a copy fails.
    static bool BlendValueTo(engine::Texture2D* self, const engine::Texture2D* source, engine::Texture2D* target,
                             engine::Material* blendMat, float blendWeight);

    // Clones made by NewOne that are still alive.
    static int LiveCloneCount();
};

}  // namespace kelm::render
