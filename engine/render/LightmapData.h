#pragma once
// One slot of the scene's light-map array: the colour map, the directional map and the
// shadow mask, each optional. The textures are not owned and read null once destroyed.
#include "engine/assets/Texture2D.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class LightmapData {
public:
    Texture2D* lightmapColor() const { return color_.Get(); }
    void set_lightmapColor(Texture2D* t) { color_ = Ref<Texture2D>(t); }
    Texture2D* lightmapDir() const { return dir_.Get(); }
    void set_lightmapDir(Texture2D* t) { dir_ = Ref<Texture2D>(t); }
    Texture2D* shadowMask() const { return shadowMask_.Get(); }
    void set_shadowMask(Texture2D* t) { shadowMask_ = Ref<Texture2D>(t); }

private:
    Ref<Texture2D> color_;
    Ref<Texture2D> dir_;
    Ref<Texture2D> shadowMask_;
};

}  // namespace kelm::engine
