#pragma once
// What every light-map value type can do toward another value of its type.
namespace kelm::render {

template <typename T>
class ILightMapBlender {
public:
    virtual ~ILightMapBlender() = default;
    // Whether this value can be blended toward `target`.
    virtual bool IsCanBlendTo(const T& target) const = 0;
    // Writes into this object (a blend parameter) the blend of `source` toward `target` at
    // `blendWeight`: 0 gives the source, 1 the target.
    virtual void BlendValueTo(const T& source, const T& target, float blendWeight) = 0;
};

}  // namespace kelm::render
