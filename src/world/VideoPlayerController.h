#pragma once
// Drives its object's video player for UI events and makes the render textures it plays into.
#include "engine/assets/RenderTexture.h"
#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/VideoPlayer.h"

namespace kelm::world {

class VideoPlayerController : public engine::Behaviour {
    KELM_COMPONENT(VideoPlayerController, engine::Behaviour)
public:
    static constexpr int kTextureWidth = 750;
    static constexpr int kTextureHeight = 1334;

    // 0 until the component starts.
    int textureWidth = 0;
    int textureHeight = 0;

    // Its object's player, looked up on first use while none is set; null without one.
    engine::VideoPlayer* videoPlayer();
    void set_videoPlayer(engine::VideoPlayer* player) { videoPlayer_ = engine::Ref<engine::VideoPlayer>(player); }

    // A new textureWidth x textureHeight render texture, 8-bit RGBA, bilinear, clamped, without
    // mipmaps, with a 24-bit depth and stencil buffer when asked and no depth otherwise. The
    // world keeps it until it is destroyed. Before the component starts the size is 0 x 0:
    // null, with an error.
    engine::RenderTexture* CreateTexture(bool stencilSupport);
    // Pauses a playing video, else plays it; without a player, a warning.
    void OnPlayOrPauseVideo();

    void Start() override;

private:
    engine::Ref<engine::VideoPlayer> videoPlayer_;
};

}  // namespace kelm::world
