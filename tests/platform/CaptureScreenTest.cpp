// Screen capture from Lua: the texture at the end of the frame, the sizes refused, and the
// texture's life in Lua's hands.
#include <gtest/gtest.h>

#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/object/Ref.h"
#include "engine/render/ScreenBuffer.h"
#include "platform/CaptureScreen.h"
#include "platform/PlatformTest.h"
#include "support/LogCapture.h"

using namespace kelm;
using engine::LogLevel;
using engine::ScreenBuffer;
using engine::Texture2D;

namespace {

// The Lua function onShot appends each texture to the global list shots, and Shots and Shot read
// that list back, so the tests check what Lua received. Shot takes Lua's index, which starts at 1.
class CaptureScreenTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        engine::Screen::SetResolution(320, 240);
        ScreenBuffer::Clear();
        capture = Make("capture_screen_firstscene_go")->AddComponent<platform::CaptureScreen>();
        Run("shots = {}; onShot = function(t) shots[#shots + 1] = t end");
    }
    void TearDown() override {
        // Resolution and screen buffer are static state that outlives the fixture, so both are put
        // back for the next test.
        engine::Screen::Reset();
        ScreenBuffer::Clear();
        PlatformTest::TearDown();
    }
    int64_t Shots() { return Run("return #shots").at(0).AsInteger(); }
    Texture2D* Shot(int i) {
        return dynamic_cast<Texture2D*>(Run("return shots[" + std::to_string(i) + "]").at(0).AsObject());
    }

    platform::CaptureScreen* capture = nullptr;
};

}  // namespace

TEST_F(CaptureScreenTest, TwoCapturesInAFrameGetTheirOwnTexturesAtItsEnd) {
    Run("local c = GameObject.Find('capture_screen_firstscene_go'):GetComponent('CaptureScreen');"
        "c:Capture(100, 50, onShot); c:Capture(320, 240, onShot)");
    EXPECT_EQ(Shots(), 0);  // nothing before the frame has been drawn
    Step();
    ASSERT_EQ(Shots(), 2);
    Texture2D* small = Shot(1);
    Texture2D* full = Shot(2);
    ASSERT_TRUE(small && full);
    EXPECT_NE(small, full);
    EXPECT_EQ(small->width(), 100);
    EXPECT_EQ(small->height(), 50);
    EXPECT_EQ(small->format(), engine::TextureFormat::RGB24);
    EXPECT_EQ(small->mipmapCount(), 1);
    EXPECT_EQ(full->width(), 320);
    // Pixels lie row by row, 100 to a row: (37, 11) is index 1137 and (99, 49) is the last, 4999.
    // Nothing was presented after the Clear in SetUp, so the buffer reads as its test pattern.
    for (auto [x, y] : {std::pair{0, 0}, {99, 49}, {37, 11}})
        EXPECT_EQ(small->GetPixels32()[size_t(y) * 100 + size_t(x)], ScreenBuffer::TestPattern(x, y));
    Step();
    EXPECT_EQ(Shots(), 2);  // each capture calls once
}

TEST_F(CaptureScreenTest, ACaptureReadsWhatWasPresented) {
    std::vector<engine::Color32> frame(size_t(4 * 2), engine::Color32{10, 20, 30, 255});
    frame[5] = {200, 100, 50, 255};  // (1, 1)
    ScreenBuffer::Present(4, 2, frame);
    capture->Capture(2, 2, Run("return onShot").at(0).AsRef());
    Step();
    ASSERT_EQ(Shots(), 1);
    auto pixels = Shot(1)->GetPixels32();
    EXPECT_EQ(pixels[0], (engine::Color32{10, 20, 30, 255}));
    // In the 2x2 capture index 3 is (1, 1), the pixel stored at index 5 of the 4-wide frame. The
    // capture is therefore a cut-out starting at (0, 0), not the frame scaled down.
    EXPECT_EQ(pixels[3], (engine::Color32{200, 100, 50, 255}));
}

TEST_F(CaptureScreenTest, SizesThatCannotBeCapturedAreRefusedWithoutACall) {
    const struct {
        int w, h;
        const char* why;
    } cases[] = {
        {0, 50, "both sides must be positive"},  {100, 0, "both sides must be positive"},
        {-4, 10, "both sides must be positive"}, {321, 10, "the screen is 320x240"},
        {10, 241, "the screen is 320x240"},      {2147483647, 2147483647, "the screen is 320x240"},
    };
    // 321 and 241 are one past the screen's sides. The last pair would overflow an int if
    // multiplied, so it must be refused by comparing the sides. Each round has its own LogCapture,
    // so the count of one belongs to that size alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        test::LogCapture cap;
        Run("GameObject.Find('capture_screen_firstscene_go'):GetComponent('CaptureScreen'):Capture(" +
            std::to_string(c.w) + ", " + std::to_string(c.h) + ", onShot)");
        Step();
        EXPECT_EQ(Shots(), 0);
        EXPECT_EQ(cap.Count(LogLevel::Error, c.why), 1u);
    }
}

TEST_F(CaptureScreenTest, TheTextureIsFreedWhenLuaLetsItGo) {
    capture->Capture(8, 8, Run("return onShot").at(0).AsRef());
    Step();
    // The Ref does not keep the texture alive and reads null once it is gone. Asserting it first
    // proves that the later null comes from the collection.
    engine::Ref<Texture2D> texture(Shot(1));
    ASSERT_TRUE(texture);
    // Emptying shots drops the list's reference. Lua may finalize an object in one cycle and
    // reclaim it in a later one, hence two full collections.
    Run("shots = {}; collectgarbage(); collectgarbage()");
    EXPECT_FALSE(texture);
}

TEST_F(CaptureScreenTest, LuaMakesACaptureOfItsOwn) {
    // Lua constructs this object itself instead of finding the fixture's component, and one frame
    // must still deliver its texture.
    Run("local c = Tovarek.Common.CaptureScreen(); c:Capture(4, 4, onShot)");
    Step();
    EXPECT_EQ(Shots(), 1);
}
