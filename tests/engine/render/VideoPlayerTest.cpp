// The video player's playback state and its target texture.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/RenderTexture.h"
#include "engine/core/World.h"
#include "engine/render/VideoPlayer.h"
#include "support/WorldFixture.h"

namespace kelm::engine {
namespace {

class VideoPlayerTest : public test::WorldTest {};

TEST_F(VideoPlayerTest, PlaysPausesAndEndsOnTheFrames) {
    auto* video = Make("screen")->AddComponent<VideoPlayer>();
    video->length = 2.0;
    EXPECT_TRUE(video->isPlaying()) << "plays on awake";
    // Two half-second frames reach 1.0, and the two after the pause add nothing. Playing then goes
    // on from 1.0 and meets the length of 2.0 two frames later.
    Frames(2, 0.5);
    video->Pause();
    Frames(2, 0.5);
    EXPECT_FALSE(video->isPlaying());
    EXPECT_EQ(video->time(), 1.0);
    video->Play();
    Frames(2, 0.5);
    EXPECT_FALSE(video->isPlaying()) << "stopped at its end";
    EXPECT_EQ(video->time(), 0.0);

    auto* target = World::Current().Adopt(std::make_unique<RenderTexture>(8, 8, 0));
    video->set_targetTexture(target);
    EXPECT_EQ(video->targetTexture(), target);
    // Nobody clears the player's target by hand here; the getter itself has to read null once the
    // texture is destroyed.
    DestroyImmediate(target);
    EXPECT_EQ(video->targetTexture(), nullptr);
}

}  // namespace
}  // namespace kelm::engine
