// The stencil beside a render texture's depth buffer.
#include <gtest/gtest.h>

#include "engine/assets/RenderTexture.h"
#include "support/LogCapture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

TEST(AssetsRenderTextureStencil, NeedsTwentyFourBitsOfDepthAndIsFixedOnceCreated) {
    // Turning the stencil on is accepted at any depth, and the check comes in Create, where the
    // depth is known. Depths 0 and 16 are both too small.
    for (int depth : {0, 16}) {
        RenderTexture rt(4, 4, depth);
        rt.set_hasStencil(true);
        LogCapture cap;
        EXPECT_FALSE(rt.Create()) << depth;
        EXPECT_EQ(cap.Count(LogLevel::Error, "a stencil needs a depth of 24 or 32 bits"), 1u) << depth;
    }
    // The stencil is off by default and has to be chosen before Create. Later changes log an error
    // and leave the old value in place.
    RenderTexture rt(4, 4, 24);
    EXPECT_FALSE(rt.hasStencil());
    rt.set_hasStencil(true);
    ASSERT_TRUE(rt.Create());
    EXPECT_TRUE(rt.hasStencil());
    EXPECT_EQ(rt.depth(), 24);

    LogCapture cap;
    rt.set_hasStencil(false);  // refused while created
    EXPECT_TRUE(rt.hasStencil());
    EXPECT_EQ(cap.Count(LogLevel::Error, "cannot change the stencil"), 1u);
}
