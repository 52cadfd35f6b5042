// The video controller: render textures for the player and the play or pause toggle.
#include <gtest/gtest.h>

#include "engine/assets/RenderTexture.h"
#include "engine/core/World.h"
#include "engine/render/VideoPlayer.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "world/VideoPlayerController.h"

using namespace kelm;
using engine::LogLevel;
using engine::RenderTexture;
using engine::VideoPlayer;
using world::VideoPlayerController;

namespace {

class VideoPlayerControllerTest : public test::WorldTest {};

TEST_F(VideoPlayerControllerTest, TexturesAreMadeAtThePortraitSizeOnceStarted) {
    auto* controller = Make("video")->AddComponent<VideoPlayerController>();
    {
        test::LogCapture cap;
        // Before the first frame the controller has no size yet, so the call logs an error and
        // returns null instead of making an empty texture.
        EXPECT_EQ(controller->CreateTexture(true), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Error, "the size is 0 x 0"), 1u);
    }
    // Starts the controller, which sets the size of 750 x 1334 checked below.
    Step();
    for (bool stencil : {true, false}) {
        RenderTexture* rt = controller->CreateTexture(stencil);
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->width(), 750);
        EXPECT_EQ(rt->height(), 1334);
        // The stencil comes with a 24-bit depth buffer; without it there is no depth buffer at
        // all.
        EXPECT_EQ(rt->depth(), stencil ? 24 : 0);
        EXPECT_EQ(rt->hasStencil(), stencil);
        EXPECT_EQ(rt->format(), engine::RenderTextureFormat::ARGB32);
        EXPECT_EQ(rt->filterMode, engine::FilterMode::Bilinear);
        EXPECT_EQ(rt->wrapMode, engine::TextureWrapMode::Clamp);
        EXPECT_EQ(rt->mipmapCount(), 1);
        EXPECT_TRUE(rt->Create());
        // The controller does not keep the texture alive or free it. After the destruction `rt`
        // must not be used any more, and the reference is what can still tell that the texture is
        // gone.
        engine::Ref<RenderTexture> kept(rt);
        engine::DestroyImmediate(rt);  // the caller's to free
        EXPECT_FALSE(kept.IsAlive());
    }
}

TEST_F(VideoPlayerControllerTest, TheToggleFindsThePlayerOnFirstUseAndNeedsOne) {
    auto* go = Make("video");
    auto* controller = go->AddComponent<VideoPlayerController>();
    test::LogCapture cap;
    // A failed search isn't remembered: the player added below is found by the next call.
    controller->OnPlayOrPauseVideo();
    EXPECT_EQ(cap.Count(LogLevel::Warning, "no VideoPlayer to play or pause"), 1u);

    auto* player = go->AddComponent<VideoPlayer>();
    // The player is already playing when it has just been added, so the first toggle pauses it and
    // the second resumes it.
    EXPECT_TRUE(player->isPlaying());
    controller->OnPlayOrPauseVideo();
    EXPECT_EQ(controller->videoPlayer(), player);
    EXPECT_FALSE(player->isPlaying());
    controller->OnPlayOrPauseVideo();
    EXPECT_TRUE(player->isPlaying());

    // The controller has found this player before, so it must notice that the player is gone
    // rather than use the old pointer.
    engine::DestroyImmediate(player);
    controller->OnPlayOrPauseVideo();  // gone: looked for again, none found
    EXPECT_EQ(cap.Count(LogLevel::Warning, "no VideoPlayer to play or pause"), 2u);
}

}  // namespace
