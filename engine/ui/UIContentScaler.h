#pragma once
// How UI units map to screen pixels. The factor is read from Screen at every call, so it
// follows resolution changes.
namespace kelm::engine::ui {

class UIContentScaler {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, MatchWidth, MatchHeight };

    static UIContentScaler& inst();

    ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

    // Switches to ScaleWithScreenSize; both sides must be positive, a bad size is logged and ignored.
    void SetDesignResolution(int width, int height);
    int designResolutionX() const { return designX_; }
    int designResolutionY() const { return designY_; }

    // Screen pixels per UI unit; 1 in ConstantPixelSize mode or without a design resolution.
    // MatchWidthOrHeight takes the smaller of the two ratios so the design fits the screen.
    float scaleFactor() const;

    // Back to constant pixel size with no design resolution.
    void Reset();

private:
    int designX_ = 0, designY_ = 0;
};

}  // namespace kelm::engine::ui
