/*
 * Checks the pool behind temporary render textures: a released one is handed out again when the
 * same description is asked for. The tests compare temporaryActiveCount() with a value read
 * beforehand, because the count is static state that outlives a single test. Wrong releases and
 * impossible sizes must show up in the log, and a refused request must leave the count alone.
 */
#include <gtest/gtest.h>

#include "engine/assets/RenderTexture.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace kelm::engine {
namespace {

class TemporaryRenderTextureTest : public test::WorldTest {
protected:
    // Free textures are static state too, so they are dropped here or a later test could receive
    // one. This body runs before the WorldTest destructor.
    ~TemporaryRenderTextureTest() override { RenderTexture::ReleaseFreeTemporaries(); }
};

TEST_F(TemporaryRenderTextureTest, ReleasedTexturesAreHandedOutAgainForTheSameDescription) {
    const int before = RenderTexture::temporaryActiveCount();
    RenderTextureDescriptor desc{8, 8, RenderTextureFormat::ARGB32, 0, true, true};
    RenderTexture* a = RenderTexture::GetTemporary(desc);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsCreated());
    EXPECT_EQ(a->mipmapCount(), 4);
    a->wrapMode = TextureWrapMode::Clamp;
    RenderTexture* b = RenderTexture::GetTemporary(8, 8);  // no mips: another description
    EXPECT_NE(a, b);
    EXPECT_EQ(RenderTexture::temporaryActiveCount(), before + 2);

    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
    EXPECT_EQ(RenderTexture::temporaryActiveCount(), before);
    RenderTexture* again = RenderTexture::GetTemporary(desc);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->wrapMode, TextureWrapMode::Repeat);  // sampler settings start over
    RenderTexture::ReleaseTemporary(again);
}

TEST_F(TemporaryRenderTextureTest, WrongReleasesAndImpossibleSizesAreReported) {
    test::LogCapture log;
    // Constructed directly and not through GetTemporary, so releasing it gives the first of the
    // two expected warnings.
    RenderTexture own(4, 4, 0);
    RenderTexture::ReleaseTemporary(&own);
    RenderTexture* t = RenderTexture::GetTemporary(4, 4);
    RenderTexture::ReleaseTemporary(t);
    RenderTexture::ReleaseTemporary(t);  // a second time
    EXPECT_EQ(log.Count(LogLevel::Warning, "not a temporary render texture in use"), 2u);

    const int before = RenderTexture::temporaryActiveCount();
    EXPECT_EQ(RenderTexture::GetTemporary(0, 4), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "GetTemporary: cannot make a 0x4"), 1u);
    EXPECT_EQ(RenderTexture::temporaryActiveCount(), before);
}

TEST_F(TemporaryRenderTextureTest, OneDestroyedThroughTheWorldLeavesTheCount) {
    const int before = RenderTexture::temporaryActiveCount();
    RenderTexture* t = RenderTexture::GetTemporary(4, 4);
    // Destroyed while still handed out, without ReleaseTemporary: the count must drop anyway, and
    // the next request must yield a usable texture.
    DestroyImmediate(t);
    EXPECT_EQ(RenderTexture::temporaryActiveCount(), before);
    RenderTexture* fresh = RenderTexture::GetTemporary(4, 4);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsCreated());
    RenderTexture::ReleaseTemporary(fresh);
    EXPECT_EQ(RenderTexture::temporaryActiveCount(), before);
}

}  // namespace
}  // namespace kelm::engine
