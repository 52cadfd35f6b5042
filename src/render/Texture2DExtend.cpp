/*
 * Clones textures and blends two of them into a third by rendering. GetCompatibleCopyTextureFormat
 * picks a format that the device can both sample and render, NewOne builds a clone in it, and
 * BlendValueTo renders into a temporary and copies the result into self. IsCanBlendTo is a
 * separate test that BlendValueTo does not run, so a caller that needs matching textures asks it
 * first.
 */
#include "render/Texture2DExtend.h"

#include <algorithm>
#include <vector>

#include "engine/device/QualitySettings.h"
#include "engine/device/SystemInfo.h"
#include "engine/log/Log.h"
#include "engine/object/Ref.h"
#include "render/GraphicsUtil.h"
#include "render/SystemUtil.h"

namespace kelm::render {

using engine::IsNull;
using engine::Log;
using engine::RenderTextureFormat;
using engine::Texture2D;
using engine::TextureFormat;

const int Texture2DExtend::BlendTexID = engine::Shader::PropertyToID("_BlendTex");
const int Texture2DExtend::BlendValueID = engine::Shader::PropertyToID("_BlendValue");

namespace {

// The list only observes clones: NewOne hands ownership to its caller, and an entry turns false
// once its texture is gone. Being local to the function, the list is built on first use and does
// not depend on the order in which statics are initialised.
std::vector<engine::Ref<Texture2D>>& Clones() {
    static std::vector<engine::Ref<Texture2D>> clones;
    return clones;
}

// Gives the temporary back however the blend ends.
struct TemporaryGuard {
    engine::RenderTexture* texture;
    ~TemporaryGuard() { engine::RenderTexture::ReleaseTemporary(texture); }
};

}  // namespace

bool Texture2DExtend::IsCompatibleCopyTextureFormat(TextureFormat format) {
    // A format without a mapping of its own is judged by RenderTextureFormat::Default, so a true
    // result does not prove that the two layouts match.
    const RenderTextureFormat rt = Texture2RenderTextureFormat(format);
    return SystemUtil::IsSupportTextureFormat(format) && engine::SystemInfo::SupportsRenderTextureFormat(rt) &&
           SystemUtil::IsSupportGraphicsFormat(rt, engine::FormatUsage::Render);
}

RenderTextureFormat Texture2DExtend::Texture2RenderTextureFormat(TextureFormat format) {
    // Some channel orders are folded together: ARGB4444 and RGBA4444 share one render format, as
    // do RGBA32 and ARGB32, while BGRA32 keeps its own.
    switch (format) {
        case TextureFormat::R8:
            return RenderTextureFormat::R8;
        case TextureFormat::RG32:
            return RenderTextureFormat::RG32;
        case TextureFormat::ARGB4444:
        case TextureFormat::RGBA4444:
            return RenderTextureFormat::ARGB4444;
        case TextureFormat::RGBA32:
        case TextureFormat::ARGB32:
            return RenderTextureFormat::ARGB32;
        case TextureFormat::RGB565:
            return RenderTextureFormat::RGB565;
        case TextureFormat::R16:
            return RenderTextureFormat::R16;
        case TextureFormat::BGRA32:
            return RenderTextureFormat::BGRA32;
        case TextureFormat::RHalf:
            return RenderTextureFormat::RHalf;
        case TextureFormat::RGHalf:
            return RenderTextureFormat::RGHalf;
        case TextureFormat::RFloat:
            return RenderTextureFormat::RFloat;
        case TextureFormat::RGFloat:
            return RenderTextureFormat::RGFloat;
        case TextureFormat::RG16:
            return RenderTextureFormat::RG16;
        default:
            return RenderTextureFormat::Default;
    }
}

TextureFormat Texture2DExtend::GetCompatibleCopyTextureFormat(engine::GraphicsFormat) {
    // The order is the preference: the two 16-bit formats come first, so RGBA32 is reached only
    // when neither of them passes.
    for (TextureFormat f : {TextureFormat::RGBA4444, TextureFormat::ARGB4444, TextureFormat::RGBA32})
        if (IsCompatibleCopyTextureFormat(f)) return f;
    // This last resort is returned without being tested.
    return TextureFormat::ARGB32;
}

std::unique_ptr<Texture2D> Texture2DExtend::NewOne(const Texture2D* self, bool isForCopy) {
    if (IsNull(self) || !self->HasTexels()) {
        Log::ErrorF("Texture2DExtend.NewOne: {0}",
                    IsNull(self) ? "no texture" : "texture " + self->name() + " is empty");
        return nullptr;
    }
    const TextureFormat format = isForCopy ? GetCompatibleCopyTextureFormat(self->graphicsFormat()) : self->format();
    auto clone = std::make_unique<Texture2D>(self->width(), self->height(), format, self->mipmapCount() > 1,
                                             self->name() + "_inst");
    if (!clone->HasTexels()) return nullptr;  // the texture said why
    clone->wrapMode = self->wrapMode;
    clone->filterMode = self->filterMode;
    clone->anisoLevel = self->anisoLevel;
    clone->mipMapBias = self->mipMapBias;
    clone->ignoreMipmapLimit = self->ignoreMipmapLimit;
    clone->minimumMipmapLevel = self->minimumMipmapLevel;
    clone->requestedMipmapLevel = self->requestedMipmapLevel;
    auto& clones = Clones();
    // Dropping dead entries at each addition keeps the list from growing with every clone ever
    // made.
    clones.erase(std::remove_if(clones.begin(), clones.end(), [](const auto& r) { return !r; }), clones.end());
    clones.emplace_back(clone.get());
    return clone;
}

bool Texture2DExtend::IsCanBlendTo(const Texture2D* self, const Texture2D* target) {
    return !IsNull(self) && !IsNull(target) && self->width() == target->width() && self->height() == target->height() &&
           self->format() == target->format() && self->mipmapCount() == target->mipmapCount();
}

bool Texture2DExtend::BlendValueTo(Texture2D* self, const Texture2D* source, Texture2D* target,
                                   engine::Material* blendMat, float blendWeight) {
    if (IsNull(self) || IsNull(source) || IsNull(target) || IsNull(blendMat)) {
        Log::ErrorF("Texture2DExtend.BlendValueTo: {0}; nothing blended",
                    IsNull(blendMat) ? "no blend material" : "a texture is missing");
        return false;
    }
    const int limit = engine::QualitySettings::globalTextureMipmapLimit();
    const int levels = target->mipmapCount();
    // As a shift count, the limit is taken modulo 32; a side never reaches 0.
    const int shift = levels > 1 ? (limit & 31) : 0;
    // A 1024x512 target with a mip chain under limit 2 is rendered at 256x128. Under limit 12 both
    // shifts give 0 and max raises them to 1. A target with a single level keeps its full size.
    const int width = std::max(1, target->width() >> shift), height = std::max(1, target->height() >> shift);

    engine::RenderTextureDescriptor desc;
    desc.width = width;
    desc.height = height;
    // The format follows self, which receives the copy, while size and sampler settings come from
    // target.
    desc.colorFormat = Texture2RenderTextureFormat(self->format());
    desc.useMipMap = levels > 1;
    // The engine fills the lower levels of the temporary from the rendered one; the copy loop at
    // the end reads them.
    desc.autoGenerateMips = levels > 1;
    engine::RenderTexture* temp = engine::RenderTexture::GetTemporary(desc);
    if (!temp) return false;  // the pool said why
    // Set up only after the null test, so the guard never holds a null texture; from here each
    // return gives the temporary back.
    TemporaryGuard guard{temp};
    temp->wrapMode = target->wrapMode;
    temp->anisoLevel = target->anisoLevel;
    temp->filterMode = target->filterMode;
    temp->mipMapBias = target->mipMapBias;

    // The source reaches the shader through Blit and the target through this property, so both
    // properties must be set before the blit runs.
    blendMat->SetTexture(BlendTexID, target);
    blendMat->SetFloat(BlendValueID, blendWeight);
    if (!GraphicsUtil::Blit(source, temp, blendMat)) return false;

    if (limit <= 0) return GraphicsUtil::CopyTexture(temp, self);
    // The limit takes levels off the top of self's chain: 11 levels under limit 2 leave 9, the
    // same number that a 256x128 render has.
    const int kept = self->mipmapCount() - limit;
    // Reached when the limit covers self's whole chain, as with one level under limit 1; a single
    // level is then copied at the full render size.
    if (kept < 1) return GraphicsUtil::CopyTexture(temp, 0, width, height, self, 0);
    bool ok = true;
    // The copy stands left of the &&, so the remaining levels are still copied after one fails,
    // and ok stays false. For a 256x128 render, level 3 is 32x16 and level 8 is 1x1, its height
    // held up by max.
    for (int m = 0; m < kept; ++m)
        ok = GraphicsUtil::CopyTexture(temp, m, std::max(1, temp->width() >> m), std::max(1, temp->height() >> m), self,
                                       m) &&
             ok;
    return ok;
}

int Texture2DExtend::LiveCloneCount() {
    // Entries of destroyed clones may still be in the list until the next NewOne, so the live ones
    // are counted rather than taking the list's size.
    const auto& clones = Clones();
    return static_cast<int>(std::count_if(clones.begin(), clones.end(), [](const auto& r) { return bool(r); }));
}

}  // namespace kelm::render
