#pragma once
// The sway of animated sprites, global to every material that draws them.
namespace kelm::world {

class SpritesAnimation {
public:
    static constexpr const char* kDistortionProperty = "_DistortionStrength";
    static constexpr const char* kSpeedProperty = "_SwingSpeed";

    // The global shader float "_DistortionStrength".
    static void SetDistortion(float value);
    // The global shader float "_SwingSpeed".
    static void SetAnimationSpeed(float value);
};

}  // namespace kelm::world
