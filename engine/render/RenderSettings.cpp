/*
 * Holds one process-wide set of fog values behind static getters and setters. All of them go
 * through Current(), so a write is seen by the next read anywhere in the process. Values are
 * stored exactly as given, with no clamping and no check that the start lies before the end.
 */
#include "engine/render/RenderSettings.h"

namespace kelm::engine {

namespace {
struct State {
    bool fog = false;
    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode mode = FogMode::ExponentialSquared;
    float density = 0.01f;
    float start = 0.0f;
    float end = 300.0f;
};

// Built on first use, so the settings can be read or set even from another file's static
// initialisers.
State& Current() {
    static State s;
    return s;
}
}  // namespace

bool RenderSettings::fog() { return Current().fog; }
void RenderSettings::set_fog(bool enabled) { Current().fog = enabled; }
Color RenderSettings::fogColor() { return Current().color; }
void RenderSettings::set_fogColor(const Color& color) { Current().color = color; }
FogMode RenderSettings::fogMode() { return Current().mode; }
void RenderSettings::set_fogMode(FogMode mode) { Current().mode = mode; }
float RenderSettings::fogDensity() { return Current().density; }
void RenderSettings::set_fogDensity(float density) { Current().density = density; }
float RenderSettings::fogStartDistance() { return Current().start; }
void RenderSettings::set_fogStartDistance(float distance) { Current().start = distance; }
float RenderSettings::fogEndDistance() { return Current().end; }
void RenderSettings::set_fogEndDistance(float distance) { Current().end = distance; }
// Assigns a fresh State, so the defaults live only in that struct's initialisers and a field added
// there is reset too.
void RenderSettings::Reset() { Current() = State{}; }

}  // namespace kelm::engine
