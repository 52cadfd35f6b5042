#pragma once
// How a texture is sampled: filtering and what coordinates outside it read.
namespace kelm::engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

}  // namespace kelm::engine
