#pragma once
// Blits and texture copies, computed on the CPU over the textures' resident chains (see
// Texture). A blit runs the CPU program registered under its material's shader name; a
// copy moves texel values between formats of the same copy class (TexelFormat), refusing
// anything else with an error and writing nothing.
//
// Built-in programs:
//   "Kelm/TextureBlend": dst = lerp(src, _BlendTex, _BlendValue) per texel, unclamped
//   weight, stored in dst's format (the light-map blend material uses it).
//   No material: dst = src.
#include <functional>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Texture.h"
#include "engine/math/Math.h"

namespace kelm::engine {

struct BlitContext {
    const Texture& source;
    RenderTexture& dest;
    const Material* material;  // null for a plain copy
};
// Writes level 0 of dest (its texels exist); false with its own error log to fail the blit.
using BlitProgram = std::function<bool(const BlitContext&)>;

class Graphics {
public:
    static constexpr const char* kTextureBlendShader = "Kelm/TextureBlend";

    // Replaces any program under that shader name.
    static void RegisterBlitProgram(const std::string& shaderName, BlitProgram program);
    static void UnregisterBlitProgram(const std::string& shaderName);
    static bool HasBlitProgram(const std::string& shaderName);
    // Registers a shader under the name of each built-in program, so content materials find
    // theirs (start-up; again after Shader::UnregisterAll).
    static void RegisterBuiltinShaders();

    // Renders `source` into level 0 of `dest` through `mat`'s program (a copy without one),
    // creating `dest` when needed, then rebuilds dest's mips when it generates them
    // automatically. False with an error log, dest unchanged, when either texture is
    // missing or has no texels, or the shader has no program.
    static bool Blit(const Texture* source, RenderTexture* dest, const Material* mat = nullptr);

    // Every resident level of src into dst: both the same resident size and level count.
    static bool CopyTexture(const Texture* src, Texture* dst);
    // A rectangle of element 0 (the only one 2D textures have), resident level srcMip of
    // src, to (dstX, dstY) of resident level dstMip of dst. The rectangle must lie inside
    // both levels.
    static bool CopyTexture(const Texture* src, int srcElement, int srcMip, int srcX, int srcY, int srcWidth,
                            int srcHeight, Texture* dst, int dstElement, int dstMip, int dstX, int dstY);

    // The colour of `texture`'s resident level 0 where the centre of texel (x, y) of a
    // destWidth x destHeight target falls: the texel itself when the sizes match, else
    // point or bilinear sampling as its filter mode says, wrapping as its wrap mode says.
    static Color Sample(const Texture& texture, int x, int y, int destWidth, int destHeight);

    struct Stats {
        int blits = 0;
        int copies = 0;
        int regionCopies = 0;
    };
    static const Stats& stats();
    static void ResetStats();
};

}  // namespace kelm::engine
