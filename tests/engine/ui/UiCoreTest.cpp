/*
 * Exercises shared services of the UI layer: screen scaling, the factory that makes objects from
 * item URLs, package switches, tweens, drag and drop, and the stage. They live in static or
 * singleton state that outlasts a test, so the fixture resets the screen, scaler, factory and
 * tweens around each one. Screen size and design resolution give a scale factor, which in turn
 * gives the root its size. Tweens move on as the world is stepped and are read through handles
 * that stay usable after the tween has ended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Screen.h"
#include "engine/ui/UIPackage.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using namespace kelm::engine::ui;
using kelm::test::LogCapture;

namespace {

class UiCoreTest : public kelm::test::WorldTest {
protected:
    UiCoreTest() {
        Screen::Reset();
        UIContentScaler::inst().Reset();
        UIObjectFactory::Clear();
        GTween::Clean();
    }
    // This body runs before the WorldTest part is destroyed, and undoes the constructor's resets
    // in reverse order.
    ~UiCoreTest() override {
        GTween::Clean();
        UIObjectFactory::Clear();
        UIContentScaler::inst().Reset();
        Screen::Reset();
    }
};

// One row of the scaling table; factor is the expected number of pixels to a UI unit.
struct ScaleCase {
    const char* label;
    int screenW, screenH, designW, designH;
    UIContentScaler::ScreenMatchMode match;
    float factor;
};
// Lets a failing case print its label instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ScaleCase& c) { return os << c.label; }

// WithParamInterface adds the parameter without a second ::testing::Test base, since UiCoreTest
// already brings one.
class UiScaleTest : public UiCoreTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(UiScaleTest, FactorAndRootSizeFollowScreen) {
    const ScaleCase& c = GetParam();
    Screen::SetResolution(c.screenW, c.screenH);
    auto& scaler = UIContentScaler::inst();
    scaler.screenMatchMode = c.match;
    scaler.SetDesignResolution(c.designW, c.designH);
    // Nothing here sets the mode by hand: giving a design resolution is what switches the scaler
    // to follow the screen.
    EXPECT_EQ(scaler.scaleMode, UIContentScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_FLOAT_EQ(scaler.scaleFactor(), c.factor);
    EXPECT_FLOAT_EQ(GRoot::inst().width(), static_cast<float>(c.screenW) / c.factor);
    EXPECT_FLOAT_EQ(GRoot::inst().height(), static_cast<float>(c.screenH) / c.factor);
}

using M = UIContentScaler::ScreenMatchMode;
// For 2400 x 1080 over 1280 x 720 the ratios are 1.875 across and 1.5 down. MatchWidthOrHeight
// takes the smaller, 1.5, while MatchWidth takes 1.875 although the height then overflows. The
// labels become part of the test names, so they must be unique and hold nothing but letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiScaleTest,
    ::testing::Values(ScaleCase{"SameSize", 1280, 720, 1280, 720, M::MatchWidthOrHeight, 1.0f},
                      ScaleCase{"DoubleSize", 2560, 1440, 1280, 720, M::MatchWidthOrHeight, 2.0f},
                      // A wider screen: the height limits, so the whole design stays visible.
                      ScaleCase{"WiderFitsHeight", 2400, 1080, 1280, 720, M::MatchWidthOrHeight, 1.5f},
                      ScaleCase{"TallerFitsWidth", 1280, 1440, 1280, 720, M::MatchWidthOrHeight, 1.0f},
                      ScaleCase{"MatchWidth", 2400, 1080, 1280, 720, M::MatchWidth, 1.875f},
                      ScaleCase{"MatchHeight", 1280, 1440, 1280, 720, M::MatchHeight, 2.0f},
                      ScaleCase{"Smaller", 640, 360, 1280, 720, M::MatchWidthOrHeight, 0.5f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(UiCoreTest, ConstantPixelSizeIsOneAndFollowsResize) {
    Screen::SetResolution(1000, 500);
    EXPECT_FLOAT_EQ(UIContentScaler::inst().scaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(GRoot::inst().width(), 1000.0f);
    UIContentScaler::inst().SetDesignResolution(500, 250);
    // The screen changes after the design resolution was set, and the factor follows without
    // another call: 2000 / 500 is 4, so the root is again 500 units wide.
    Screen::SetResolution(2000, 1000);
    EXPECT_FLOAT_EQ(UIContentScaler::inst().scaleFactor(), 4.0f);
    EXPECT_FLOAT_EQ(GRoot::inst().width(), 500.0f);
    EXPECT_FLOAT_EQ(GRoot::inst().height(), 250.0f);
}

TEST_F(UiCoreTest, BadDesignResolutionIsLoggedAndIgnored) {
    Screen::SetResolution(2560, 1440);
    auto& scaler = UIContentScaler::inst();
    scaler.SetDesignResolution(1280, 720);
    LogCapture log;
    // Zero on either side and a negative width are refused, with one error each. The earlier 1280
    // x 720 stays in force, so the factor remains 2.
    for (auto [w, h] : {std::pair{0, 720}, std::pair{1280, 0}, std::pair{-5, 720}}) {
        scaler.SetDesignResolution(w, h);
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "design resolution"), 3u);
    EXPECT_EQ(scaler.designResolutionX(), 1280);
    EXPECT_EQ(scaler.designResolutionY(), 720);
    EXPECT_FLOAT_EQ(scaler.scaleFactor(), 2.0f);
}

// The tag tells which creator made the object, since both URLs give the same type.
struct Marked : GComponent {
    explicit Marked(std::string t) : tag(std::move(t)) {}
    std::string tag;
};
struct MyLoader : GLoader {};

TEST_F(UiCoreTest, ItemCreatorsKeyedByUrl) {
    UIObjectFactory::SetPackageItemExtension("ui://Main/Button", [] { return std::make_unique<Marked>("button"); });
    UIObjectFactory::SetPackageItemExtension("ui://Main/List", [] { return std::make_unique<Marked>("list"); });
    // Registering a URL again replaces its creator, so the list made below carries "list2".
    UIObjectFactory::SetPackageItemExtension("ui://Main/List", [] { return std::make_unique<Marked>("list2"); });

    auto b = UIObjectFactory::NewObject("ui://Main/Button");
    auto l = UIObjectFactory::NewObject("ui://Main/List");
    ASSERT_NE(dynamic_cast<Marked*>(b.get()), nullptr);
    ASSERT_NE(dynamic_cast<Marked*>(l.get()), nullptr);
    EXPECT_EQ(static_cast<Marked*>(b.get())->tag, "button");
    EXPECT_EQ(static_cast<Marked*>(l.get())->tag, "list2");
    // An unregistered URL gives null rather than a plain object, and the next check shows that
    // case counts in the key.
    EXPECT_EQ(UIObjectFactory::NewObject("ui://Main/Other"), nullptr);
    EXPECT_FALSE(UIObjectFactory::HasPackageItemExtension("ui://main/button"));

    UIObjectFactory::Clear();
    EXPECT_FALSE(UIObjectFactory::HasPackageItemExtension("ui://Main/Button"));
    EXPECT_EQ(UIObjectFactory::NewObject("ui://Main/Button"), nullptr);
}

TEST_F(UiCoreTest, BadItemExtensionsAreLoggedAndIgnored) {
    LogCapture log;
    // An empty URL and a null creator are each refused with one error, and neither leaves an entry
    // behind.
    UIObjectFactory::SetPackageItemExtension("", [] { return std::make_unique<Marked>("x"); });
    UIObjectFactory::SetPackageItemExtension("ui://Main/Empty", nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_FALSE(UIObjectFactory::HasPackageItemExtension(""));
    EXPECT_FALSE(UIObjectFactory::HasPackageItemExtension("ui://Main/Empty"));
}

TEST_F(UiCoreTest, LoaderExtensionReplacesPlainLoaderUntilCleared) {
    EXPECT_EQ(dynamic_cast<MyLoader*>(UIObjectFactory::NewLoader().get()), nullptr);
    UIObjectFactory::SetLoaderExtension([] { return std::make_unique<MyLoader>(); });
    EXPECT_NE(dynamic_cast<MyLoader*>(UIObjectFactory::NewLoader().get()), nullptr);
    // Clear also drops the loader extension, after which NewLoader goes back to making a plain
    // loader rather than none.
    UIObjectFactory::Clear();
    auto plain = UIObjectFactory::NewLoader();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<MyLoader*>(plain.get()), nullptr);

    LogCapture log;
    // A creator that returns null does not reach the caller as null: a plain loader is made in its
    // place and a warning logged.
    UIObjectFactory::SetLoaderExtension([] { return std::unique_ptr<GLoader>(); });
    EXPECT_NE(UIObjectFactory::NewLoader(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "gave no loader"), 1u);
}

TEST_F(UiCoreTest, PackageSwitchesAreSettable) {
    // The fixture does not reset these static switches, so their values are saved here and put
    // back at the end. The checks between are EXPECT, which lets the test run on to the restore
    // after a failure.
    const bool unload = UIPackage::unloadBundleByPackage, outline = UIPackage::enhancedTextOutlineEffect;
    EXPECT_FALSE(unload);
    EXPECT_FALSE(outline);
    UIPackage::unloadBundleByPackage = true;
    UIPackage::enhancedTextOutlineEffect = true;
    EXPECT_TRUE(UIPackage::unloadBundleByPackage);
    EXPECT_TRUE(UIPackage::enhancedTextOutlineEffect);
    UIPackage::unloadBundleByPackage = unload;
    UIPackage::enhancedTextOutlineEffect = outline;
}

TEST_F(UiCoreTest, TweenAdvancesWithScaledFrameTime) {
    // Runs from 0 to 10 over one second. A quarter second gives 2.5, and the next one counts
    // double at time scale 2 and gives 7.5. The third would pass the end at 1.25 seconds, so the
    // value stops at 10 and the tween leaves the running count.
    auto t = GTween::To(0.0f, 10.0f, 1.0f);
    EXPECT_EQ(GTween::runningCount(), 1);
    EXPECT_FLOAT_EQ(t->value(), 0.0f);
    Step(0.25);
    EXPECT_NEAR(t->value(), 2.5f, 1e-4f);
    world->time().set_timeScale(2.0f);
    Step(0.25);
    EXPECT_NEAR(t->value(), 7.5f, 1e-4f);
    Step(0.25);
    EXPECT_FLOAT_EQ(t->value(), 10.0f);
    EXPECT_TRUE(t->completed());
    EXPECT_EQ(GTween::runningCount(), 0);
}

TEST_F(UiCoreTest, TweensSurviveSceneLoads) {
    auto t = GTween::To(0.0f, 1.0f, 1.0f);
    // The step that follows carries the load and still counts for the tween: 0.5 and then 0.25
    // make 0.75.
    world->LoadScene("next", nullptr);
    Step(0.5);
    ASSERT_EQ(world->activeSceneName(), "next");
    Step(0.25);
    EXPECT_NEAR(t->value(), 0.75f, 1e-4f);
    EXPECT_EQ(GTween::runningCount(), 1);
}

TEST_F(UiCoreTest, CleanDropsEveryRunningTween) {
    auto a = GTween::To(0.0f, 1.0f, 1.0f);
    auto b = GTween::To(5.0f, 0.0f, 2.0f);
    Step(0.5);
    GTween::Clean();
    EXPECT_EQ(GTween::runningCount(), 0);
    EXPECT_TRUE(a->killed());
    EXPECT_TRUE(b->killed());
    // Taken after the clean, to show that a killed tween keeps its value through later steps
    // instead of jumping to its end or start.
    const float held = a->value();
    Step(0.5);
    EXPECT_FLOAT_EQ(a->value(), held);
    // Tweens started after the clean run again.
    auto c = GTween::To(0.0f, 1.0f, 1.0f);
    Step(0.5);
    EXPECT_NEAR(c->value(), 0.5f, 1e-4f);
}

TEST_F(UiCoreTest, KilledTweenStopsWhereItIs) {
    auto t = GTween::To(0.0f, 4.0f, 1.0f);
    Step(0.25);
    // A quarter of the way from 0 to 4 is 1, and killing leaves the value there; it does not
    // complete the tween.
    t->Kill();
    Step(0.5);
    EXPECT_NEAR(t->value(), 1.0f, 1e-4f);
    EXPECT_EQ(GTween::runningCount(), 0);
}

TEST_F(UiCoreTest, BadOrZeroDurationsFinishAtOnce) {
    struct Case {
        float duration;
        size_t errors;
    };
    // Zero is a valid duration and logs nothing. Negative, NaN and infinite ones log an error
    // each, yet still end at the target value, so a caller waiting for completion is not left
    // hanging.
    for (Case c : {Case{0.0f, 0}, Case{-1.0f, 1}, Case{std::numeric_limits<float>::quiet_NaN(), 1},
                   Case{std::numeric_limits<float>::infinity(), 1}}) {
        // Made anew in each pass, so that errors from earlier cases are not counted again.
        LogCapture log;
        auto t = GTween::To(3.0f, 7.0f, c.duration);
        EXPECT_TRUE(t->completed()) << c.duration;
        EXPECT_FLOAT_EQ(t->value(), 7.0f) << c.duration;
        EXPECT_EQ(log.Count(LogLevel::Error, "bad duration"), c.errors) << c.duration;
    }
    EXPECT_EQ(GTween::runningCount(), 0);
}

TEST_F(UiCoreTest, TweensMadeWithoutWorldRunOnceOneExists) {
    // Without a world the tween is still made and kept, with a warning.
    world.reset();
    LogCapture log;
    auto t = GTween::To(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no world"), 1u);
    // The new world is built on the fixture's clock. The tween from before it and the one made
    // after it then advance by the same half second.
    world = std::make_unique<World>(&clock);
    auto u = GTween::To(0.0f, 1.0f, 1.0f);
    Step(0.5);
    EXPECT_NEAR(t->value(), 0.5f, 1e-4f);
    EXPECT_NEAR(u->value(), 0.5f, 1e-4f);
}

TEST_F(UiCoreTest, DragCancelAndDispose) {
    auto& dd = DragDropManager::inst();
    dd.Cancel();  // idle: nothing happens
    EXPECT_FALSE(dd.dragging());
    dd.StartDrag("ui://Main/Icon");
    EXPECT_TRUE(dd.dragging());
    EXPECT_EQ(dd.iconUrl(), "ui://Main/Icon");
    dd.Cancel();
    EXPECT_FALSE(dd.dragging());
    EXPECT_EQ(dd.iconUrl(), "");

    DragDropManager::inst().StartDrag("ui://Main/Icon");
    // The serial is copied out before Dispose and compared instead of an address, because a new
    // manager could be placed where the old one was. From here on the manager is fetched through
    // inst() again rather than through dd.
    const int before = DragDropManager::inst().serial();
    DragDropManager::inst().Dispose();
    auto& fresh = DragDropManager::inst();
    EXPECT_NE(fresh.serial(), before);
    EXPECT_FALSE(fresh.dragging());
    EXPECT_EQ(&fresh, &DragDropManager::inst());
}

TEST_F(UiCoreTest, StageDisposeMakesNewInstance) {
    const int first = Stage::inst().serial();
    EXPECT_EQ(Stage::inst().serial(), first);
    EXPECT_TRUE(Stage::exists());
    Stage::inst().Dispose();
    // Has to come before the next inst(), which makes a new stage on demand and turns exists()
    // true again.
    EXPECT_FALSE(Stage::exists());
    EXPECT_NE(Stage::inst().serial(), first);
    EXPECT_TRUE(Stage::exists());
}

}  // namespace
