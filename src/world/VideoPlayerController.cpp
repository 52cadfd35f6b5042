/*
 * Finds the video player lazily, toggles it on request and builds render textures for it. Start
 * must run before CreateTexture, because it supplies the size that the texture is made with.
 */
#include "world/VideoPlayerController.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::world {

using engine::RenderTexture;

engine::VideoPlayer* VideoPlayerController::videoPlayer() {
    // A failed lookup leaves the reference empty, so the next call searches again and finds a
    // player added later.
    if (!videoPlayer_) videoPlayer_ = engine::Ref<engine::VideoPlayer>(GetComponent<engine::VideoPlayer>());
    return videoPlayer_.Get();
}

void VideoPlayerController::Start() {
    textureWidth = kTextureWidth;
    textureHeight = kTextureHeight;
}

RenderTexture* VideoPlayerController::CreateTexture(bool stencilSupport) {
    if (textureWidth <= 0 || textureHeight <= 0) {
        engine::Log::ErrorF(
            "VideoPlayerController on {0}: CreateTexture needs the component started; the size is {1} x {2}", name(),
            textureWidth, textureHeight);
        return nullptr;
    }
    auto texture = std::make_unique<RenderTexture>(textureWidth, textureHeight, stencilSupport ? 24 : 0,
                                                   engine::RenderTextureFormat::ARGB32, "video " + name());
    texture->set_hasStencil(stencilSupport);
    texture->filterMode = engine::FilterMode::Bilinear;
    texture->wrapMode = engine::TextureWrapMode::Clamp;
    // Ownership moves to the world here; the caller gets a plain pointer and must not delete it.
    return engine::World::Current().Adopt(std::move(texture));
}

void VideoPlayerController::OnPlayOrPauseVideo() {
    engine::VideoPlayer* player = videoPlayer();
    if (!player) {
        engine::Log::WarningF("VideoPlayerController on {0}: no VideoPlayer to play or pause", name());
        return;
    }
    // The player itself is asked each time, so playback started or stopped elsewhere can't put the
    // toggle out of step.
    if (player->isPlaying())
        player->Pause();
    else
        player->Play();
}

}  // namespace kelm::world
