#pragma once
// The scene-wide distance fog. Process-wide, as the one scene's lighting is; nothing here
// draws it, the values are what fog shaders would read.
#include "engine/math/Math.h"

namespace kelm::engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
public:
    static bool fog();
    static void set_fog(bool enabled);
    static Color fogColor();
    static void set_fogColor(const Color& color);
    static FogMode fogMode();
    static void set_fogMode(FogMode mode);
    static float fogDensity();
    static void set_fogDensity(float density);
    static float fogStartDistance();
    static void set_fogStartDistance(float distance);
    static float fogEndDistance();
    static void set_fogEndDistance(float distance);

    // Fog off, grey (0.5, 0.5, 0.5, 1), ExponentialSquared, density 0.01, from 0 to 300.
    static void Reset();
};

}  // namespace kelm::engine
