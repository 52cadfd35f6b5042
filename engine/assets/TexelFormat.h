#pragma once
// How one texel of a texture format is stored: its size in bytes and where each channel
// sits, at what precision. Writes round a colour to what the format holds (8-bit channels
// to 1/255, 4-bit ones to 1/15, half floats to half precision, and so on); reads give the
// stored values back, with absent colour channels as 0 and an absent alpha as 1.
#include <array>
#include <cstdint>

#include "engine/device/GraphicsFormatUtility.h"
#include "engine/math/Math.h"

namespace kelm::engine {

enum class ChannelKind : uint8_t { Unorm, Half, Float, UFloat11, UFloat10 };

struct TexelChannel {
    uint8_t target;  // 0 r, 1 g, 2 b, 3 a
    ChannelKind kind;
    uint8_t bits;
    uint8_t shift;  // bit offset from the start of the texel (little-endian words)
};

class TexelFormat {
public:
    static const TexelFormat& For(TextureFormat format);
    static const TexelFormat& For(RenderTextureFormat format);

    const char* name() const { return name_; }
    GraphicsFormat graphicsFormat() const { return graphics_; }
    int bytes() const { return bytes_; }
    int channelCount() const { return channelCount_; }
    const TexelChannel& channel(int i) const { return channels_[static_cast<size_t>(i)]; }

    Color Decode(const uint8_t* texel) const;
    void Encode(const Color& color, uint8_t* texel) const;
    // 8-bit forms; exact for formats of 8-bit channels.
    Color32 Decode32(const uint8_t* texel) const;
    void Encode32(const Color32& color, uint8_t* texel) const;

    // One channel's stored bits, and their value.
    uint32_t ReadRaw(const uint8_t* texel, int channel) const;
    void WriteRaw(uint8_t* texel, int channel, uint32_t raw) const;
    float ToFloat(int channel, uint32_t raw) const;
    uint32_t FromFloat(int channel, float value) const;

    // Byte offsets of r, g, b, a for formats of four 8-bit channels; null for others.
    const std::array<int, 4>* Rgba8Order() const { return rgba8_ ? &order_ : nullptr; }
    // Every channel 8 bits wide, unsigned normalised.
    bool AllUnorm8() const { return allUnorm8_; }

    // Texels of both formats can be copied into each other value by value: the same size,
    // the same channels at the same precision (in any order). Compressed and depth formats
    // copy only to their own format.
    bool CopyCompatible(const TexelFormat& other) const;

    // Largest step between two neighbouring stored values of its coarsest channel in 0..1
    // (1/15 for 4-bit channels); 0 for floating-point formats.
    float UnormStep() const;

    struct Layout {
        const char* name;
        GraphicsFormat graphics;
        int bytes;
        std::array<TexelChannel, 4> channels;
        int channelCount;
        Color absent;
    };
    explicit TexelFormat(const Layout& layout);

private:
    const char* name_;
    GraphicsFormat graphics_;
    int bytes_;
    std::array<TexelChannel, 4> channels_;
    int channelCount_;
    Color absent_;
    bool rgba8_ = false;
    bool allUnorm8_ = true;
    std::array<int, 4> order_{};
};

}  // namespace kelm::engine
