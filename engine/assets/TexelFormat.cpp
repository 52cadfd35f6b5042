/*
 * Describes each graphics format as a list of channels with a target, number kind, bit width and
 * bit offset, and converts single texels to and from colours by walking that list. The layouts go
 * into one table built on first use and indexed by the enum value, and both For lookups hand out
 * references into it. A float read goes ReadRaw, then ToFloat, then into the colour; a write runs
 * FromFloat, then WriteRaw. Formats made only of 8-bit unorm channels skip the float path in the
 * 32-bit colour calls and move bytes directly.
 */
#include "engine/assets/TexelFormat.h"

#include <glm/gtc/packing.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace kelm::engine {

namespace {

using K = ChannelKind;
// These values are stored as TexelChannel::target and also index order_, so they must stay 0 to 3
// in this order.
constexpr uint8_t R = 0, G = 1, B = 2, A = 3;
constexpr Color kNoChannels{0, 0, 0, 1};

TexelChannel Ch(uint8_t target, K kind, int bits, int shift) {
    return {target, kind, static_cast<uint8_t>(bits), static_cast<uint8_t>(shift)};
}

// The order of chans becomes the channel index that ReadRaw, WriteRaw, ToFloat and FromFloat take;
// it need not be r, g, b, a. The array holds four entries and nothing checks the count, so a list
// must not be longer than that.
TexelFormat::Layout L(GraphicsFormat g, int bytes, std::initializer_list<TexelChannel> chans,
                      Color absent = kNoChannels) {
    TexelFormat::Layout l{GraphicsFormatUtility::Name(g), g, bytes, {}, 0, absent};
    for (const auto& c : chans) l.channels[static_cast<size_t>(l.channelCount++)] = c;
    return l;
}

// Shifts count from the lowest bit of the texel's first byte, so shift 8 is the second byte. A
// value without a case of its own ends at the last return.
TexelFormat::Layout LayoutOf(GraphicsFormat g) {
    using GF = GraphicsFormat;
    const TexelChannel r8 = Ch(R, K::Unorm, 8, 0), g8 = Ch(G, K::Unorm, 8, 8), b8 = Ch(B, K::Unorm, 8, 16),
                       a8 = Ch(A, K::Unorm, 8, 24);
    switch (g) {
        case GF::A8_UNorm:
            // With only alpha stored, the colour channels read as 1, so a texel decodes to white
            // with that alpha instead of black.
            return L(g, 1, {Ch(A, K::Unorm, 8, 0)}, Color{1, 1, 1, 1});
        case GF::R8_UNorm:
            return L(g, 1, {r8});
        case GF::R8G8_UNorm:
            return L(g, 2, {r8, g8});
        case GF::R8G8B8_UNorm:
            return L(g, 3, {r8, g8, b8});
        case GF::R8G8B8A8_UNorm:
            return L(g, 4, {r8, g8, b8, a8});
        case GF::A8R8G8B8_UNorm:
            return L(g, 4,
                     {Ch(A, K::Unorm, 8, 0), Ch(R, K::Unorm, 8, 8), Ch(G, K::Unorm, 8, 16), Ch(B, K::Unorm, 8, 24)});
        case GF::B8G8R8A8_UNorm:
            return L(g, 4, {Ch(B, K::Unorm, 8, 0), Ch(G, K::Unorm, 8, 8), Ch(R, K::Unorm, 8, 16), a8});
        // Packed 16-bit formats name their channels from the high bits down: red at shift 12 is
        // the upper half of the second byte, and alpha at shift 0 the lower half of the first.
        case GF::R4G4B4A4_UNormPack16:
            return L(g, 2,
                     {Ch(R, K::Unorm, 4, 12), Ch(G, K::Unorm, 4, 8), Ch(B, K::Unorm, 4, 4), Ch(A, K::Unorm, 4, 0)});
        case GF::A4R4G4B4_UNormPack16:
            return L(g, 2,
                     {Ch(A, K::Unorm, 4, 12), Ch(R, K::Unorm, 4, 8), Ch(G, K::Unorm, 4, 4), Ch(B, K::Unorm, 4, 0)});
        case GF::R5G6B5_UNormPack16:
            return L(g, 2, {Ch(R, K::Unorm, 5, 11), Ch(G, K::Unorm, 6, 5), Ch(B, K::Unorm, 5, 0)});
        case GF::R16_UNorm:
            return L(g, 2, {Ch(R, K::Unorm, 16, 0)});
        case GF::R16G16_UNorm:
            return L(g, 4, {Ch(R, K::Unorm, 16, 0), Ch(G, K::Unorm, 16, 16)});
        case GF::R16_SFloat:
            return L(g, 2, {Ch(R, K::Half, 16, 0)});
        case GF::R16G16_SFloat:
            return L(g, 4, {Ch(R, K::Half, 16, 0), Ch(G, K::Half, 16, 16)});
        case GF::R16G16B16A16_SFloat:
            return L(g, 8,
                     {Ch(R, K::Half, 16, 0), Ch(G, K::Half, 16, 16), Ch(B, K::Half, 16, 32), Ch(A, K::Half, 16, 48)});
        // Depth and shadow formats keep their value as one 32-bit float in the red channel.
        case GF::R32_SFloat:
        case GF::D32_SFloat:
        case GF::DepthAuto:
        case GF::ShadowAuto:
            return L(g, 4, {Ch(R, K::Float, 32, 0)});
        case GF::R32G32_SFloat:
            return L(g, 8, {Ch(R, K::Float, 32, 0), Ch(G, K::Float, 32, 32)});
        case GF::R32G32B32A32_SFloat:
            return L(
                g, 16,
                {Ch(R, K::Float, 32, 0), Ch(G, K::Float, 32, 32), Ch(B, K::Float, 32, 64), Ch(A, K::Float, 32, 96)});
        case GF::B10G11R11_UFloatPack32:
            return L(g, 4, {Ch(R, K::UFloat11, 11, 0), Ch(G, K::UFloat11, 11, 11), Ch(B, K::UFloat10, 10, 22)});
        // Compressed families are kept decompressed, with or without alpha as the family has it.
        case GF::RGBA_DXT1_UNorm:
        case GF::RGB_ETC_UNorm:
        case GF::RGB_ETC2_UNorm:
            return L(g, 3, {r8, g8, b8});
        case GF::RGBA_DXT5_UNorm:
        case GF::RGBA_BC7_UNorm:
        case GF::RGBA_ETC2_UNorm:
        case GF::RGBA_ASTC4X4_UNorm:
        case GF::RGBA_ASTC5X5_UNorm:
        case GF::RGBA_ASTC6X6_UNorm:
        case GF::RGBA_ASTC8X8_UNorm:
        case GF::RGBA_ASTC10X10_UNorm:
        case GF::RGBA_ASTC12X12_UNorm:
            return L(g, 4, {r8, g8, b8, a8});
        case GF::None:
            break;
    }
    // None is laid out as RGBA8 and also reports RGBA8 as its graphics format, so the table has a
    // usable entry at every index.
    return L(GF::R8G8B8A8_UNorm, 4, {r8, g8, b8, a8});
}

// Entry i must describe enum value i, because For indexes without a search or a range check. The
// vector is not changed after it is built, so references into it stay valid.
const std::vector<TexelFormat>& Formats() {
    static const std::vector<TexelFormat> formats = [] {
        std::vector<TexelFormat> v;
        v.reserve(kGraphicsFormatCount);
        for (int i = 0; i < kGraphicsFormatCount; ++i) v.emplace_back(LayoutOf(static_cast<GraphicsFormat>(i)));
        return v;
    }();
    return formats;
}

float& Component(Color& c, int target) {
    switch (target) {
        case R:
            return c.r;
        case G:
            return c.g;
        case B:
            return c.b;
        default:
            return c.a;
    }
}

// Component needs a mutable colour to return a reference, hence the copy.
float ComponentOf(const Color& c, int target) {
    Color copy = c;
    return Component(copy, target);
}

// A template so that one body serves both the const colour in Encode32 and the mutable one in
// Decode32.
template <typename C32>
auto& Component32(C32& c, int target) {
    switch (target) {
        case R:
            return c.r;
        case G:
            return c.g;
        case B:
            return c.b;
        default:
            return c.a;
    }
}

}  // namespace

TexelFormat::TexelFormat(const Layout& l)
    : name_(l.name),
      graphics_(l.graphics),
      bytes_(l.bytes),
      channels_(l.channels),
      channelCount_(l.channelCount),
      absent_(l.absent) {
    // Both flags come from the layout: one channel that is not a byte-aligned 8-bit unorm clears
    // allUnorm8_. order_ maps target to byte offset, so B8G8R8A8 gives {2, 1, 0, 3}; it is only
    // handed out when rgba8_ is set, since otherwise offsets may be missing or fall inside a byte.
    for (int i = 0; i < channelCount_; ++i) {
        const auto& c = channels_[static_cast<size_t>(i)];
        if (c.kind != ChannelKind::Unorm || c.bits != 8 || c.shift % 8 != 0) allUnorm8_ = false;
        order_[c.target] = c.shift / 8;
    }
    rgba8_ = allUnorm8_ && channelCount_ == 4 && bytes_ == 4;
}

const TexelFormat& TexelFormat::For(TextureFormat format) {
    return Formats()[static_cast<size_t>(GraphicsFormatUtility::GetGraphicsFormat(format))];
}

const TexelFormat& TexelFormat::For(RenderTextureFormat format) {
    return Formats()[static_cast<size_t>(GraphicsFormatUtility::GetGraphicsFormat(format))];
}

// Gathers the bytes the channel touches into a word, lowest byte first, then shifts and masks.
// Green of R5G6B5 has shift 5 and 6 bits, so it touches bytes 0 and 1; bytes E0 07 give 0x07E0,
// and shifting by 5 leaves 63.
uint32_t TexelFormat::ReadRaw(const uint8_t* texel, int channel) const {
    const TexelChannel& c = channels_[static_cast<size_t>(channel)];
    // Full-width channels are copied whole because the mask below would shift a 32-bit one by 32,
    // which is undefined. memcpy also puts no alignment demand on texel.
    if (c.bits == 32) {
        uint32_t v;
        std::memcpy(&v, texel + c.shift / 8, 4);
        return v;
    }
    // A channel narrower than 32 bits never spans more than four bytes here.
    const int first = c.shift / 8, last = (c.shift + c.bits - 1) / 8;
    uint32_t word = 0;
    for (int b = first; b <= last; ++b) word |= static_cast<uint32_t>(texel[b]) << (8 * (b - first));
    return (word >> (c.shift % 8)) & ((1u << c.bits) - 1u);
}

// Reads the touched bytes, replaces only this channel's bits and writes them back, so neighbours
// sharing a byte survive. Bits of raw above the channel width are cut off, not clamped.
void TexelFormat::WriteRaw(uint8_t* texel, int channel, uint32_t raw) const {
    const TexelChannel& c = channels_[static_cast<size_t>(channel)];
    if (c.bits == 32) {
        std::memcpy(texel + c.shift / 8, &raw, 4);
        return;
    }
    const int first = c.shift / 8, last = (c.shift + c.bits - 1) / 8;
    uint32_t word = 0;
    for (int b = first; b <= last; ++b) word |= static_cast<uint32_t>(texel[b]) << (8 * (b - first));
    const uint32_t mask = ((1u << c.bits) - 1u) << (c.shift % 8);
    word = (word & ~mask) | ((raw << (c.shift % 8)) & mask);
    for (int b = first; b <= last; ++b) texel[b] = static_cast<uint8_t>(word >> (8 * (b - first)));
}

float TexelFormat::ToFloat(int channel, uint32_t raw) const {
    const TexelChannel& c = channels_[static_cast<size_t>(channel)];
    switch (c.kind) {
        case ChannelKind::Unorm:
            return static_cast<float>(raw) / static_cast<float>((1u << c.bits) - 1u);
        case ChannelKind::Half:
            return glm::unpackHalf1x16(static_cast<uint16_t>(raw));
        case ChannelKind::Float:
            return std::bit_cast<float>(raw);
        case ChannelKind::UFloat11:
            return glm::unpackF2x11_1x10(raw).x;
        case ChannelKind::UFloat10:
            // The unpack function expects the 10-bit float in the top bits of the word, so the raw
            // value is moved up to bit 22 first.
            return glm::unpackF2x11_1x10(raw << 22).z;
    }
    return 0.0f;
}

uint32_t TexelFormat::FromFloat(int channel, float v) const {
    const TexelChannel& c = channels_[static_cast<size_t>(channel)];
    switch (c.kind) {
        case ChannelKind::Unorm: {
            // Written as a negated comparison so that NaN takes this exit too; converting NaN to
            // an integer below would be undefined.
            if (!(v > 0.0f)) return 0;  // also NaN
            const float max = static_cast<float>((1u << c.bits) - 1u);
            if (v >= 1.0f) return static_cast<uint32_t>(max);
            // Adding a half before truncation rounds to nearest: 0.5 in a 4-bit channel gives 0.5
            // * 15 + 0.5 = 8, which reads back as 8/15.
            return static_cast<uint32_t>(v * max + 0.5f);
        }
        case ChannelKind::Half:
            // Not clamped to 0..1, so negative and larger values are kept, at half precision.
            return glm::packHalf1x16(v);
        case ChannelKind::Float:
            return std::bit_cast<uint32_t>(v);
        // Unsigned small floats: nothing below 0, nothing above their largest finite value.
        case ChannelKind::UFloat11:
            // The comparison also turns NaN into 0, and infinity is stored as 65024.
            return glm::packF2x11_1x10(glm::vec3(v > 0.0f ? std::min(v, 65024.0f) : 0.0f, 0.0f, 0.0f)) & 0x7FFu;
        case ChannelKind::UFloat10:
            return glm::packF2x11_1x10(glm::vec3(0.0f, 0.0f, v > 0.0f ? std::min(v, 64512.0f) : 0.0f)) >> 22;
    }
    return 0;
}

Color TexelFormat::Decode(const uint8_t* texel) const {
    // Starting from absent_ gives every channel the format lacks its default; the loop overwrites
    // the rest.
    Color out = absent_;
    for (int i = 0; i < channelCount_; ++i)
        Component(out, channels_[static_cast<size_t>(i)].target) = ToFloat(i, ReadRaw(texel, i));
    return out;
}

// Colour channels the format does not store are dropped.
void TexelFormat::Encode(const Color& color, uint8_t* texel) const {
    for (int i = 0; i < channelCount_; ++i)
        WriteRaw(texel, i, FromFloat(i, ComponentOf(color, channels_[static_cast<size_t>(i)].target)));
}

Color32 TexelFormat::Decode32(const uint8_t* texel) const {
    // Wider, narrower and float channels go through Color; the loop below needs whole bytes.
    if (!allUnorm8_) return Color32::FromColor(Decode(texel));
    Color32 out = Color32::FromColor(absent_);
    for (int i = 0; i < channelCount_; ++i) {
        const auto& c = channels_[static_cast<size_t>(i)];
        Component32(out, c.target) = texel[c.shift / 8];
    }
    return out;
}

void TexelFormat::Encode32(const Color32& color, uint8_t* texel) const {
    if (!allUnorm8_) {
        Encode(color.ToColor(), texel);
        return;
    }
    for (int i = 0; i < channelCount_; ++i) {
        const auto& c = channels_[static_cast<size_t>(i)];
        texel[c.shift / 8] = Component32(color, c.target);
    }
}

// Compatible means equal values per channel, not equal bytes: RGBA8 and B8G8R8A8 pass although
// their bytes are ordered differently, so a copy between them has to reorder channels.
bool TexelFormat::CopyCompatible(const TexelFormat& other) const {
    // Must come before the special check, or a compressed or depth format would be refused against
    // itself.
    if (graphics_ == other.graphics_) return true;
    auto special = [](GraphicsFormat g) {
        return GraphicsFormatUtility::IsCompressedFormat(g) || GraphicsFormatUtility::IsDepthFormat(g);
    };
    if (special(graphics_) || special(other.graphics_)) return false;
    if (bytes_ != other.bytes_ || channelCount_ != other.channelCount_) return false;
    for (int i = 0; i < channelCount_; ++i) {
        const auto& c = channels_[static_cast<size_t>(i)];
        bool matched = false;
        // Searching one way is enough: the counts are equal and no layout repeats a target.
        for (int j = 0; j < other.channelCount_; ++j) {
            const auto& o = other.channels_[static_cast<size_t>(j)];
            if (o.target == c.target && o.kind == c.kind && o.bits == c.bits) matched = true;
        }
        if (!matched) return false;
    }
    return true;
}

// The coarsest channel decides: R5G6B5 gives 1/31 from red and blue, not green's 1/63.
float TexelFormat::UnormStep() const {
    float step = 0.0f;
    for (int i = 0; i < channelCount_; ++i) {
        const auto& c = channels_[static_cast<size_t>(i)];
        if (c.kind == ChannelKind::Unorm) step = std::max(step, 1.0f / static_cast<float>((1u << c.bits) - 1u));
    }
    return step;
}

}  // namespace kelm::engine
