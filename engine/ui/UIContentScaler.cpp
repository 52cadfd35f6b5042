/*
 * Works out how many screen pixels one UI unit covers, from one shared scaler that starts in
 * constant pixel size. SetDesignResolution stores the design size and turns scaling on, and
 * scaleFactor then compares that size with the current screen at each call, so no result is
 * cached.
 */
#include "engine/ui/UIContentScaler.h"

#include <algorithm>

#include "engine/device/Screen.h"
#include "engine/log/Log.h"

namespace kelm::engine::ui {

UIContentScaler& UIContentScaler::inst() {
    static UIContentScaler scaler;
    return scaler;
}

void UIContentScaler::SetDesignResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::ErrorF("UIContentScaler: design resolution {0}x{1} ignored, both sides must be positive", width, height);
        return;
    }
    designX_ = width;
    designY_ = height;
    // Set only after both sides passed the check, so a rejected size leaves the earlier mode and
    // resolution in force.
    scaleMode = ScaleMode::ScaleWithScreenSize;
}

float UIContentScaler::scaleFactor() const {
    if (scaleMode != ScaleMode::ScaleWithScreenSize || designX_ <= 0 || designY_ <= 0) return 1.0f;
    // With a 750x1334 design on a 1500x2001 screen, sw is 2 and sh is 1.5; MatchWidthOrHeight
    // gives 1.5, so the design fills the height and leaves room at the sides.
    const float sw = static_cast<float>(Screen::width()) / static_cast<float>(designX_);
    const float sh = static_cast<float>(Screen::height()) / static_cast<float>(designY_);
    float f = 1.0f;
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidth:
            f = sw;
            break;
        case ScreenMatchMode::MatchHeight:
            f = sh;
            break;
        case ScreenMatchMode::MatchWidthOrHeight:
            f = std::min(sw, sh);
            break;
    }
    // A screen not yet sized would give zero; never divide by it downstream.
    return f > 0.0f ? f : 1.0f;
}

void UIContentScaler::Reset() {
    scaleMode = ScaleMode::ConstantPixelSize;
    screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    designX_ = designY_ = 0;
}

}  // namespace kelm::engine::ui
