/*
 * Runs blits and texture copies on the CPU, over the texels that textures hold in memory. Blit
 * picks a program by the material's shader name, or CopyProgram without a material; the program
 * fills the destination, then mips are rebuilt and the blit is counted. The CopyTexture overloads
 * never resample: they check existence, size and format first, then move texels through
 * ConvertTexels. A texture may hold only part of its mip chain, so resident levels are turned into
 * storage levels by adding residentMipOffset. The program table and the counters are shared by the
 * whole process.
 */
#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

Graphics::Stats& MutableStats() {
    static Graphics::Stats stats;
    return stats;
}

Color TexelAt(const Texture& t, int x, int y) {
    const TexelStorage& s = t.texels();
    // Reads the largest level in memory. Coordinates outside it follow the wrap mode, so the
    // bilinear filter may ask for x = -1 or x = width.
    const int level = t.residentMipOffset();
    return s.Get(TexelStorage::WrapCoordinate(x, s.LevelWidth(level), t.wrapMode),
                 TexelStorage::WrapCoordinate(y, s.LevelHeight(level), t.wrapMode), level);
}

bool SameResidentSize(const Texture& t, int w, int h) { return t.residentWidth() == w && t.residentHeight() == h; }

bool CopyProgram(const BlitContext& c) {
    TexelStorage& dst = c.dest.texels();
    const int w = dst.LevelWidth(0), h = dst.LevelHeight(0);
    const TexelStorage& src = c.source.texels();
    // Equal size and format allow a plain byte copy of the level, which also spares the values a
    // trip through float colours.
    if (SameResidentSize(c.source, w, h) && src.format().graphicsFormat() == dst.format().graphicsFormat()) {
        std::memcpy(dst.Level(0), src.Level(c.source.residentMipOffset()), dst.LevelBytes(0));
        return true;
    }
    // Otherwise each destination texel is sampled from the source, which handles both scaling and
    // format change.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dst.Set(x, y, 0, Graphics::Sample(c.source, x, y, w, h));
    return true;
}

// Blends with any weight: from 200 to 250 with t = 2 gives 300, held at 255. The added 0.5 makes
// the truncating cast round to nearest, and 255.5 still truncates to 255.
uint8_t Lerp8(uint8_t a, uint8_t b, float t) {
    const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// For a weight in [0, 1] the result lies between a and b: nothing to clamp.
uint8_t Lerp8Inside(uint8_t a, uint8_t b, float t) {
    // From 10 to 13 at t = 0.5: 11.5 + 0.5 gives 12.
    return static_cast<uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t + 0.5f);
}

#if defined(__SSE2__)
// Lerp8Inside on four 32-bit lanes, the same operations in the same order.
__m128i Lerp4(__m128i a32, __m128i b32, __m128 t, __m128 half) {
    const __m128 a = _mm_cvtepi32_ps(a32), b = _mm_cvtepi32_ps(b32);
    // The truncating conversion matches the cast in Lerp8Inside; the rounding one would round a
    // second time after the added half and give other bytes than the scalar tail.
    return _mm_cvttps_epi32(_mm_add_ps(_mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t)), half));
}
#endif

// d[i] = Lerp8Inside(s[i], b[i], t) for i < count, sixteen bytes a step where SSE2 is there.
void LerpBytesInside(const uint8_t* s, const uint8_t* b, uint8_t* d, size_t count, float t) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 tv = _mm_set1_ps(t), half = _mm_set1_ps(0.5f);
    const __m128i zero = _mm_setzero_si128();
    // Runs while a full sixteen bytes remain; the scalar loop at the end takes the rest, or
    // everything without SSE2.
    for (; i + 16 <= count; i += 16) {
        const __m128i sa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i sb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // Interleaving with zero widens the unsigned bytes to 16 bits, and again to 32 below,
        // without sign extension: 200 stays 200.
        const __m128i alo = _mm_unpacklo_epi8(sa, zero), ahi = _mm_unpackhi_epi8(sa, zero);
        const __m128i blo = _mm_unpacklo_epi8(sb, zero), bhi = _mm_unpackhi_epi8(sb, zero);
        const __m128i r0 = Lerp4(_mm_unpacklo_epi16(alo, zero), _mm_unpacklo_epi16(blo, zero), tv, half);
        const __m128i r1 = Lerp4(_mm_unpackhi_epi16(alo, zero), _mm_unpackhi_epi16(blo, zero), tv, half);
        const __m128i r2 = Lerp4(_mm_unpacklo_epi16(ahi, zero), _mm_unpacklo_epi16(bhi, zero), tv, half);
        const __m128i r3 = Lerp4(_mm_unpackhi_epi16(ahi, zero), _mm_unpackhi_epi16(bhi, zero), tv, half);
        // The lanes hold 0 to 255, so the saturating packs change no value, and taking r0 to r3 in
        // turn restores the byte order.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_packus_epi16(_mm_packs_epi32(r0, r1), _mm_packs_epi32(r2, r3)));
    }
#endif
    for (; i < count; ++i) d[i] = Lerp8Inside(s[i], b[i], t);
}

bool TextureBlendProgram(const BlitContext& c) {
    // Property ids are looked up once and kept for later blits.
    static const int kBlendTex = Shader::PropertyToID("_BlendTex");
    static const int kBlendValue = Shader::PropertyToID("_BlendValue");
    const Texture* blend = c.material ? c.material->GetTexture(kBlendTex) : nullptr;
    // Returning false makes Blit stop before it rebuilds mips or counts anything.
    if (!blend || !blend->HasTexels()) {
        Log::ErrorF("Graphics.Blit: {0} needs a texture with texels in _BlendTex; {1} left unchanged",
                    Graphics::kTextureBlendShader, c.dest.name());
        return false;
    }
    const float t = c.material->GetFloat(kBlendValue);
    TexelStorage& dst = c.dest.texels();
    const int w = dst.LevelWidth(0), h = dst.LevelHeight(0);
    const TexelStorage& src = c.source.texels();
    const TexelStorage& tgt = blend->texels();
    const auto* so = src.format().Rgba8Order();
    const auto* to = tgt.format().Rgba8Order();
    const auto* dO = dst.format().Rgba8Order();
    if (so && to && dO && SameResidentSize(c.source, w, h) && SameResidentSize(*blend, w, h)) {
        // Four 8-bit channels everywhere, texel for texel: no sampling, no float colours.
        const uint8_t* s = src.Level(c.source.residentMipOffset());
        const uint8_t* b = tgt.Level(blend->residentMipOffset());
        uint8_t* d = dst.Level(0);
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        // With one channel order throughout, a byte's channel does not matter, so the texels are
        // blended as one run of 4 * n bytes. A weight outside [0, 1] can overshoot and needs the
        // clamping version.
        if (*so == *to && *so == *dO && t >= 0.0f && t <= 1.0f) {
            LerpBytesInside(s, b, d, 4 * n, t);
        } else if (*so == *to && *so == *dO) {
            for (size_t i = 0; i < 4 * n; ++i) d[i] = Lerp8(s[i], b[i], t);
        } else {
            // Entry k of an order is the byte offset of channel k, in the sequence red, green,
            // blue, alpha. For bytes stored b, g, r, a it is {2, 1, 0, 3}, so red is read from
            // byte 2.
            const int s0 = (*so)[0], s1 = (*so)[1], s2 = (*so)[2], s3 = (*so)[3];
            const int b0 = (*to)[0], b1 = (*to)[1], b2 = (*to)[2], b3 = (*to)[3];
            const int d0 = (*dO)[0], d1 = (*dO)[1], d2 = (*dO)[2], d3 = (*dO)[3];
            for (size_t i = 0; i < n; ++i, s += 4, b += 4, d += 4) {
                d[d0] = Lerp8(s[s0], b[b0], t);
                d[d1] = Lerp8(s[s1], b[b1], t);
                d[d2] = Lerp8(s[s2], b[b2], t);
                d[d3] = Lerp8(s[s3], b[b3], t);
            }
        }
        return true;
    }
    // Any other format or size goes through float colours, with both inputs sampled at the
    // destination's size.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color a = Graphics::Sample(c.source, x, y, w, h);
            const Color b = Graphics::Sample(*blend, x, y, w, h);
            dst.Set(x, y, 0, Color::LerpUnclamped(a, b, t));
        }
    return true;
}

std::map<std::string, BlitProgram>& Programs() {
    // The blend program is in the table from first use, with no call to RegisterBlitProgram.
    static std::map<std::string, BlitProgram> programs = {{Graphics::kTextureBlendShader, &TextureBlendProgram}};
    return programs;
}

const char* NameOf(const Texture* t) { return t ? t->name().c_str() : "null"; }

// Why a copy from src to dst cannot run; empty when it can. A destination render texture is
// created on first use, as drawing into it would.
std::string WhyNoCopy(const Texture* src, Texture* dst) {
    if (IsNull(src) || IsNull(dst)) return "no texture";
    // Creation comes before the texel check, so a destination not yet created is not refused for
    // having no texels.
    if (auto* rt = dynamic_cast<RenderTexture*>(dst); rt && !rt->IsCreated() && !rt->Create())
        return "render texture " + rt->name() + " cannot be created";
    for (const Texture* t : {src, static_cast<const Texture*>(dst)})
        if (!t->HasTexels()) return "texture " + t->name() + " has no texels";
    return {};
}

// Moves `count` texels between formats of one copy class, channel by channel.
void ConvertTexels(const TexelFormat& from, const uint8_t* src, const TexelFormat& to, uint8_t* dst, size_t count) {
    // The same layout needs no channel work. Both callers have passed FormatsCopy before they get
    // here.
    if (from.graphicsFormat() == to.graphicsFormat()) {
        std::memcpy(dst, src, count * static_cast<size_t>(from.bytes()));
        return;
    }
    const auto* fo = from.Rgba8Order();
    const auto* tO = to.Rgba8Order();
    if (fo && tO) {  // four 8-bit channels in another order: a byte shuffle
        const int s0 = (*fo)[0], s1 = (*fo)[1], s2 = (*fo)[2], s3 = (*fo)[3];
        const int d0 = (*tO)[0], d1 = (*tO)[1], d2 = (*tO)[2], d3 = (*tO)[3];
        for (size_t n = 0; n < count; ++n, src += 4, dst += 4) {
            const uint8_t r = src[s0], g = src[s1], b = src[s2], a = src[s3];
            dst[d0] = r;
            dst[d1] = g;
            dst[d2] = b;
            dst[d3] = a;
        }
        return;
    }
    // map[i] is the source channel that feeds destination channel i, matched by what the channel
    // stands for and not by position.
    int map[4] = {0, 0, 0, 0};
    for (int i = 0; i < to.channelCount(); ++i)
        for (int j = 0; j < from.channelCount(); ++j)
            if (from.channel(j).target == to.channel(i).target) map[i] = j;
    const size_t fb = static_cast<size_t>(from.bytes()), tb = static_cast<size_t>(to.bytes());
    // Raw channel values are moved without a conversion to Color in between.
    for (size_t n = 0; n < count; ++n, src += fb, dst += tb)
        for (int i = 0; i < to.channelCount(); ++i) to.WriteRaw(dst, i, from.ReadRaw(src, map[i]));
}

bool FormatsCopy(const Texture& src, const Texture& dst, const char* what) {
    if (src.texels().format().CopyCompatible(dst.texels().format())) return true;
    Log::ErrorF("Graphics.CopyTexture: {0} ({1}) and {2} ({3}) are not copy-compatible formats; {4} not copied",
                src.name(), src.texels().format().name(), dst.name(), dst.texels().format().name(), what);
    return false;
}

}  // namespace

void Graphics::RegisterBlitProgram(const std::string& shaderName, BlitProgram program) {
    if (shaderName.empty() || !program) {
        Log::Error("Graphics.RegisterBlitProgram: a program needs a shader name and a body");
        return;
    }
    // Registering a name again replaces its program, the built-in one included.
    Programs()[shaderName] = std::move(program);
}

void Graphics::UnregisterBlitProgram(const std::string& shaderName) { Programs().erase(shaderName); }

bool Graphics::HasBlitProgram(const std::string& shaderName) { return Programs().count(shaderName) != 0; }

void Graphics::RegisterBuiltinShaders() { Shader::Register(kTextureBlendShader); }

Color Graphics::Sample(const Texture& t, int x, int y, int destWidth, int destHeight) {
    const int rw = t.residentWidth(), rh = t.residentHeight();
    // At equal size the texel is read directly and the filter mode plays no part.
    if (rw == destWidth && rh == destHeight) return TexelAt(t, x, y);
    // Maps texel centres, hence the 0.5. For x = 1 in a 4 wide destination and an 8 wide source, u
    // = 1.5 / 4 * 8 = 3.
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(destWidth) * static_cast<float>(rw);
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(destHeight) * static_cast<float>(rh);
    if (t.filterMode == FilterMode::Point)
        return TexelAt(t, static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
    // Back to units where whole numbers are texel centres: u = 3 gives fx = 2.5, an even mix of
    // texels 2 and 3.
    const float fx = u - 0.5f, fy = v - 0.5f;
    // floor, not a bare cast, because fx can be negative. With 2 texels stretched over 4, x = 0
    // gives fx = -0.25, so x0 = -1 and tx = 0.75; a cast would give x0 = 0 and a negative weight.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const Color bottom = Color::LerpUnclamped(TexelAt(t, x0, y0), TexelAt(t, x0 + 1, y0), tx);
    const Color top = Color::LerpUnclamped(TexelAt(t, x0, y0 + 1), TexelAt(t, x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

bool Graphics::Blit(const Texture* source, RenderTexture* dest, const Material* mat) {
    if (IsNull(source) || !source->HasTexels() || IsNull(dest)) {
        Log::ErrorF("Graphics.Blit: {0} into {1}: {2}", NameOf(source), NameOf(dest),
                    IsNull(dest) ? "no destination" : "the source has no texels");
        return false;
    }
    // A render texture gets its storage on first use, before a program asks for its texels.
    if (!dest->IsCreated() && !dest->Create()) {
        Log::ErrorF("Graphics.Blit: {0} cannot be created", dest->name());
        return false;
    }
    BlitProgram program = &CopyProgram;
    // A material that is set but has no program is an error, not a plain copy, so a missing
    // registration shows up in the log.
    if (!IsNull(mat)) {
        auto it = Programs().find(mat->shaderName());
        if (it == Programs().end()) {
            Log::ErrorF("Graphics.Blit: no blit program for shader {0} (material {1}); {2} left unchanged",
                        mat->shaderName(), mat->name(), dest->name());
            return false;
        }
        program = it->second;  // copied: a program may register others while it runs
    } else if (mat) {
        mat = nullptr;  // destroyed: a plain copy, as with none
    }
    if (!program(BlitContext{*source, *dest, mat})) return false;
    // Both programs in this file write only level 0, so the smaller levels would keep the old
    // image without this.
    if (dest->useMipMap() && dest->autoGenerateMips()) dest->texels().RebuildMips();
    ++MutableStats().blits;
    return true;
}

bool Graphics::CopyTexture(const Texture* src, Texture* dst) {
    if (auto why = WhyNoCopy(src, dst); !why.empty()) {
        Log::ErrorF("Graphics.CopyTexture: {0} to {1}: {2}", NameOf(src), NameOf(dst), why);
        return false;
    }
    // Compares what is in memory, not the full sizes, so the two textures may lack a different
    // number of top levels.
    if (src->residentWidth() != dst->residentWidth() || src->residentHeight() != dst->residentHeight() ||
        src->residentMipCount() != dst->residentMipCount()) {
        Log::ErrorF("Graphics.CopyTexture: {0} is {1}x{2} with {3} levels, {4} is {5}x{6} with {7}; nothing copied",
                    src->name(), src->residentWidth(), src->residentHeight(), src->residentMipCount(), dst->name(),
                    dst->residentWidth(), dst->residentHeight(), dst->residentMipCount());
        return false;
    }
    if (!FormatsCopy(*src, *dst, "nothing")) return false;
    const TexelStorage& s = src->texels();
    TexelStorage& d = dst->texels();
    for (int m = 0; m < src->residentMipCount(); ++m) {
        // The same resident level can sit at different storage levels: with offsets 1 and 0, m = 0
        // pairs source level 1 with destination level 0.
        const int sl = m + src->residentMipOffset(), dl = m + dst->residentMipOffset();
        // The count is in texels: the level's bytes divided by the bytes of one destination texel.
        ConvertTexels(s.format(), s.Level(sl), d.format(), d.Level(dl),
                      d.LevelBytes(dl) / static_cast<size_t>(d.format().bytes()));
    }
    ++MutableStats().copies;
    return true;
}

bool Graphics::CopyTexture(const Texture* src, int srcElement, int srcMip, int srcX, int srcY, int srcWidth,
                           int srcHeight, Texture* dst, int dstElement, int dstMip, int dstX, int dstY) {
    if (auto why = WhyNoCopy(src, dst); !why.empty()) {
        Log::ErrorF("Graphics.CopyTexture: {0} to {1}: {2}", NameOf(src), NameOf(dst), why);
        return false;
    }
    // Logs and returns false, so a check can hand its result straight back. All checks run before
    // the first write, which keeps "nothing copied" true.
    auto fail = [&](const std::string& why) {
        Log::ErrorF("Graphics.CopyTexture: level {0} of {1} to level {2} of {3}: {4}; nothing copied", srcMip,
                    src->name(), dstMip, dst->name(), why);
        return false;
    };
    if (srcElement != 0 || dstElement != 0) return fail("2D textures have only element 0");
    if (srcMip < 0 || srcMip >= src->residentMipCount()) return fail("the source has no such level");
    if (dstMip < 0 || dstMip >= dst->residentMipCount()) return fail("the destination has no such level");
    // From here mip 0 means the largest level in memory, and regions are measured against that
    // level.
    const int sw = src->residentWidth(srcMip), sh = src->residentHeight(srcMip);
    const int dw = dst->residentWidth(dstMip), dh = dst->residentHeight(dstMip);
    const auto inside = [](int x, int y, int w, int h, int lw, int lh) {
        // Subtracting on the right keeps a huge x from overflowing, as x + w could. A 16 wide
        // region in a 64 wide level may start at 48 at most.
        return x >= 0 && y >= 0 && w > 0 && h > 0 && x <= lw - w && y <= lh - h;
    };
    const std::string region = std::to_string(srcWidth) + "x" + std::to_string(srcHeight);
    if (!inside(srcX, srcY, srcWidth, srcHeight, sw, sh))
        return fail("the " + region + " region at (" + std::to_string(srcX) + ", " + std::to_string(srcY) +
                    ") is not inside the " + std::to_string(sw) + "x" + std::to_string(sh) + " source level");
    // The source's width and height serve for the destination too, as a region is never scaled.
    if (!inside(dstX, dstY, srcWidth, srcHeight, dw, dh))
        return fail("the " + region + " region at (" + std::to_string(dstX) + ", " + std::to_string(dstY) +
                    ") is not inside the " + std::to_string(dw) + "x" + std::to_string(dh) + " destination level");
    if (!FormatsCopy(*src, *dst, "nothing")) return false;
    const TexelStorage& s = src->texels();
    TexelStorage& d = dst->texels();
    const int sl = srcMip + src->residentMipOffset(), dl = dstMip + dst->residentMipOffset();
    // Goes row by row, since the rows of a region narrower than its level are not adjacent in
    // memory.
    for (int row = 0; row < srcHeight; ++row)
        ConvertTexels(s.format(), s.Texel(srcX, srcY + row, sl), d.format(), d.Texel(dstX, dstY + row, dl),
                      static_cast<size_t>(srcWidth));
    ++MutableStats().regionCopies;
    return true;
}

// A view of the live counters: a held reference sees later blits and the reset.
const Graphics::Stats& Graphics::stats() { return MutableStats(); }

void Graphics::ResetStats() { MutableStats() = Stats{}; }

}  // namespace kelm::engine
