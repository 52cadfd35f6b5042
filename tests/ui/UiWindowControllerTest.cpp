/*
 * Drives UiWindowController from Lua scripts and directly from C++, on a simulated phone screen
 * with a demo UI package. The fixture sets up platform, resolution and safe area before each test.
 * A test then shows, hides or disposes a window and compares the hook calls that the Lua side
 * appended to a shared log. TakeLog returns the entries joined by " | " and leaves the log empty,
 * so each expectation covers just what ran since the previous TakeLog. GRoot's window list tells
 * whether a window is on screen, and the last tests dispose the Lua environment to see how later
 * calls fail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/lua/LuaError.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIContentScaler.h"
#include "lua/LuaModule.h"
#include "support/LogCapture.h"
#include "ui/UIMgr.h"
#include "ui/UiContentTest.h"
#include "ui/UiUtils.h"
#include "ui/UiWindowController.h"

using namespace kelm;
using engine::Application;
using engine::RuntimePlatform;
using engine::Screen;
using engine::ScreenRect;
using engine::lua::LuaException;
using engine::ui::GRoot;
using ui::UiWindowController;

namespace {

class UiWindowControllerTest : public test::UiContentTest {
protected:
    // The old platform is read before Device overwrites it, because Application holds it
    // statically and TearDown has to put it back for the tests that follow.
    void SetUp() override {
        UiContentTest::SetUp();
        oldPlatform_ = Application::platform();
        Device(RuntimePlatform::Android, {0, 0, 1080, 2340});
        AddDemo();
    }
    // The base class tears down first, while the simulated device is still in place. The resets
    // after it clear static state, so that the 1080 x 2340 screen does not carry over into the
    // next test.
    void TearDown() override {
        UiContentTest::TearDown();
        Screen::Reset();
        engine::SystemInfo::Reset();
        engine::ui::UIContentScaler::inst().Reset();
        Application::SetPlatform(oldPlatform_);
        ui::UiUtils::ResetForTests();
    }
    // A tall phone (1080 x 2340 pixels, one UI unit a pixel) with the given safe area.
    static void Device(RuntimePlatform platform, ScreenRect safeArea) {
        Application::SetPlatform(platform);
        Screen::Reset();
        Screen::SetResolution(1080, 2340);
        Screen::SetSafeArea(safeArea);
        engine::SystemInfo::Values().operatingSystem =
            platform == RuntimePlatform::IPhonePlayer ? "iOS 16.1" : "API-30";
        engine::SystemInfo::Values().deviceModel = platform == RuntimePlatform::IPhonePlayer ? "iPhone14,2" : "Pixel";
        // Runs after the new values are set, because ContentFitsTheSafeArea changes the device
        // several times within one test and each case must start from its own platform and safe
        // area.
        ui::UiUtils::ResetForTests();
    }
    RuntimePlatform oldPlatform_ = RuntimePlatform::LinuxPlayer;
};

TEST_F(UiWindowControllerTest, HooksRunInOrderWithTheUnderscoreChildrenBoundBeforeOnInit) {
    Run("win = UiWindowController('Demo', 'Main', false)\nwin:Show()");
    // Content children: _title, plain, _input; only the two "_" ones are announced.
    EXPECT_EQ(TakeLog(),
              "AddComponent:self,_title,_title | AddComponent:self,_input,_input | OnInit:self | DoOpenAnim:self | "
              "OnOpen:self");
    Run("win:Hide()");
    EXPECT_EQ(TakeLog(), "DoCloseAnim:self | OnClose:self");
    // The arguments are given before Show and reach both hooks unpacked after self, so the table
    // {7, true} is logged as "self,7,true".
    Run("win:SetArgs({7, true})\nwin:Show()\nwin:Show()");
    // Initialised once; a second Show of a showing window only brings it to the top.
    EXPECT_EQ(TakeLog(), "DoOpenAnim:self,7,true | OnOpen:self,7,true");
    // SetArgs is not called again: the arguments outlive Hide and are passed to the hooks of the
    // next Show as well.
    Run("win:Hide()\nwin:Show()");
    EXPECT_EQ(TakeLog(), "DoCloseAnim:self | OnClose:self | DoOpenAnim:self,7,true | OnOpen:self,7,true");
    auto results = Run("return win.pkgName, win.uiName, win.contentPane.name, win.isShowing");
    EXPECT_EQ(results.at(0).AsString(), "Demo");
    EXPECT_EQ(results.at(1).AsString(), "Main");
    EXPECT_EQ(results.at(2).AsString(), "Main");
    EXPECT_TRUE(results.at(3).AsBool());
}

TEST_F(UiWindowControllerTest, ANameWithAFolderBindsTheWholePathButTakesTheLastSegmentAsContent) {
    Run("win = UiWindowController('Demo', 'Sub/Main', false)\nwin:Show()");
    // log[1] is read directly, without a TakeLog before it, because the first entry proves which
    // Lua module was bound: the one under Sub, not the plain Main.
    EXPECT_EQ(Run("return log[1], win.uiName, win.contentPane.name").at(0).AsString(), "Sub module");
    auto r = Run("return win.uiName, win.contentPane.name");
    EXPECT_EQ(r.at(0).AsString(), "Main");
    EXPECT_EQ(r.at(1).AsString(), "Main");
}

TEST_F(UiWindowControllerTest, NoLuaCallAfterDispose) {
    Run("win = UiWindowController('Demo', 'Main', false)\nwin:Show()");
    auto* obj = Run("return win").at(0).AsObject();
    ASSERT_NE(obj, nullptr);
    // The test takes shared ownership through weak_from_this, so the object outlives its disposal
    // and the calls below reach a disposed window, not a freed one. The cast brings the pointer
    // back to the controller type.
    auto held =
        std::static_pointer_cast<UiWindowController>(dynamic_cast<UiWindowController*>(obj)->weak_from_this().lock());
    // Drops the entries written by Show, so the next comparison holds nothing but the effect of
    // Dispose.
    TakeLog();
    // Disposing a showing window takes it off the screen without "OnClose".
    Run("win:Dispose()");
    EXPECT_EQ(TakeLog(), "OnDispose:self");
    EXPECT_TRUE(GRoot::inst().windows().empty());
    // On a disposed window each of these calls returns quietly: no hook runs and nothing is
    // thrown, and the second Dispose does not log "OnDispose" again.
    held->Show();
    held->Hide();
    held->HideImmediately();
    held->Dispose();
    EXPECT_EQ(TakeLog(), "");
    // Lua sees the window as null once it is disposed, although held still keeps the C++ object
    // alive.
    EXPECT_TRUE(Run("return IsNull(win)").at(0).AsBool());
}

TEST_F(UiWindowControllerTest, TheUiRootKeepsAShownWindowThatLuaDropped) {
    // Lua frees an object that has a finalizer one cycle after finding it unreachable, hence the
    // two collections. What is left is the UI root's hold on the window.
    Run("local w = UiWindowController('Demo', 'Main', false)\nw:Show()\nw = nil\ncollectgarbage()\ncollectgarbage()");
    ASSERT_EQ(GRoot::inst().windows().size(), 1u);
    TakeLog();
    // Hide is called through the root's list and the Lua hooks still run, so the script side of
    // the window must have survived the collection too.
    GRoot::inst().windows().front()->Hide();
    EXPECT_EQ(TakeLog(), "DoCloseAnim:self | OnClose:self");
    EXPECT_TRUE(GRoot::inst().windows().empty());
}

TEST_F(UiWindowControllerTest, ContentFitsTheSafeArea) {
    struct Case {
        const char* what;
        RuntimePlatform platform;
        ScreenRect safeArea;
        bool isAdapter;
        float width, height, y;
    };
    // The safe area reads x, y, width, height: {0, 100, 1080, 2240} leaves out 100 of the 2340
    // rows. The 750 x 1334 content then becomes 1334 - 100 = 1234 high and moves to y = 100. On
    // the iPhone another 40 go, giving 1194, and a left edge of 30 narrows 750 to 720.
    const Case cases[] = {
        {"no inset", RuntimePlatform::Android, {0, 0, 1080, 2340}, true, 750, 1334, 0},
        {"Android, 100 pixels", RuntimePlatform::Android, {0, 100, 1080, 2240}, true, 750, 1234, 100},
        {"iPhone: 40 units shorter", RuntimePlatform::IPhonePlayer, {0, 100, 1080, 2240}, true, 750, 1194, 100},
        {"not adapted", RuntimePlatform::Android, {0, 100, 1080, 2240}, false, 750, 1334, 0},
        {"a left edge narrows it", RuntimePlatform::Android, {30, 100, 1050, 2240}, true, 720, 1234, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The device is switched before the window is built, so construction and Show both see the
        // safe area of this case.
        Device(c.platform, c.safeArea);
        auto win = std::make_shared<UiWindowController>("Demo", "Main", false, c.isAdapter);
        win->Show();
        ASSERT_NE(win->contentPane(), nullptr);
        EXPECT_FLOAT_EQ(win->contentPane()->width, c.width);
        EXPECT_FLOAT_EQ(win->contentPane()->height, c.height);
        EXPECT_FLOAT_EQ(win->contentPane()->y, c.y);
        win->Dispose();
    }
}

TEST_F(UiWindowControllerTest, AFullScreenWindowTakesTheRootSize) {
    auto win = std::make_shared<UiWindowController>("Demo", "Main", true);
    win->Show();
    EXPECT_FLOAT_EQ(win->width, GRoot::inst().width());
    EXPECT_FLOAT_EQ(win->height, GRoot::inst().height());
    win->Dispose();
}

TEST_F(UiWindowControllerTest, FailuresRaiseToTheCaller) {
    struct Case {
        const char* code;
        const char* error;
    };
    // The first three rows fail in the constructor alone, as they call nothing else. The Ghost and
    // SetArgs rows go on to call a method on the window.
    const Case cases[] = {
        {"UiWindowController('Demo', 'NotClass', false)", "does not return a class table"},
        {"UiWindowController('Demo', 'NoInstance', false)", "no instance table"},
        {"UiWindowController('Demo', 'Missing', false)", "UI/Demo/Missing"},
        {"UiWindowController('Demo', 'Ghost', false):Show()", "has no component Ghost"},
        {"UiWindowController('Demo', 'Main', false):SetArgs(nil)", "SetArgs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // pcall turns the raised error into false plus an error value, and tostring makes that
        // value searchable whatever its Lua type.
        auto r = Run(std::string("local ok, e = pcall(function() ") + c.code + " end)\nreturn ok, tostring(e)");
        EXPECT_FALSE(r.at(0).AsBool());
        EXPECT_NE(r.at(1).AsString().find(c.error), std::string::npos) << r.at(1).AsString();
    }
}

TEST_F(UiWindowControllerTest, HooksAfterTheLuaEnvironmentIsGoneRaiseAClearError) {
    auto win = std::make_shared<UiWindowController>("Demo", "Main", false);
    // The window is made while the environment is alive, so the failure comes from calling a hook
    // later and not from construction.
    lua::LuaModule::Instance().DisposeEnv();
    try {
        win->Show();
        FAIL() << "Show entered a disposed environment";
    } catch (const LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("after the Lua environment was disposed"), std::string::npos) << e.what();
    }
    // Dispose throws because its hook cannot run, yet it still completes: the window ends up
    // disposed and off the root's list.
    EXPECT_THROW(win->Dispose(), LuaException);
    EXPECT_TRUE(win->isDisposed());
    EXPECT_TRUE(GRoot::inst().windows().empty());
}

TEST_F(UiWindowControllerTest, OpenAlertCallsTheInstalledHook) {
    test::LogCapture cap;
    Run(R"(
        UIMgr.Ins.tmp = function(desc, extra, cb) log[#log + 1] = desc .. '/' .. extra; cb() end
        UIMgr.Ins:OpenAlert('title', 'body', function() log[#log + 1] = 'closed' end)
        UIMgr.Ins:aaa()
    )");
    // The hook logs the two texts and then runs the callback, so "closed" follows "title/body".
    // aaa opens its own alert with the texts 1 and 2, and its callback must be callable too, since
    // the hook invokes it unconditionally.
    EXPECT_EQ(TakeLog(), "title/body | closed | 1/2");
    EXPECT_EQ(cap.Count(engine::LogLevel::Error, "1111"), 1u);

    auto r = Run("UIMgr.Ins.tmp = nil\nlocal ok, e = pcall(function() UIMgr.Ins:aaa() end)\nreturn ok, e");
    EXPECT_FALSE(r.at(0).AsBool());
    EXPECT_NE(r.at(1).AsString().find("no alert hook"), std::string::npos);

    // A hook is installed again first, so that the error below comes from the disposed environment
    // and not from the missing hook tested above.
    Run("UIMgr.Ins.tmp = function() end");
    lua::LuaModule::Instance().DisposeEnv();
    try {
        ui::UIMgr::Ins().aaa();
        FAIL() << "aaa entered a disposed environment";
    } catch (const LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("disposed"), std::string::npos) << e.what();
    }
}

}  // namespace
