/*
 * Covers three parts of the UI object layer: bracket markup turned into rich text tags, children
 * moved between parents, and windows shown and hidden through the root. Objects are held by shared
 * pointers, and the tests look at parents, handles and the root's window list as objects move or
 * are disposed. A window subclass writes its callbacks to a log, so one comparison covers both
 * which ones ran and in what order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/GTextField.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/UbbParser.h"
#include "support/LogCapture.h"

using namespace kelm::engine;
using namespace kelm::engine::ui;

namespace {

TEST(UbbParserTest, BracketMarkupBecomesRichTextTags) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Colours are taken here with 6 or 8 hex digits, while 9 digits or a sign are refused. A size
    // of 99999999999 is beyond a 32-bit integer and stays literal like -3.
    const Case cases[] = {
        {"plain", "plain"},
        {"[b]bold[/b] [i]it[/i] [u]u[/u]", "<b>bold</b> <i>it</i> <u>u</u>"},
        {"[color=#ff0000]red[/color]", "<font color='#ff0000'>red</font>"},
        {"[color=#80ff0000]a[/color]", "<font color='#80ff0000'>a</font>"},
        {"[size=24]big[/size]", "<font size='24'>big</font>"},
        {"[url=http://a/b]link[/url]", "<a href='http://a/b'>link</a>"},
        {"[img]ui://Main/1f600[/img]", "<img src='ui://Main/1f600'/>"},
        // Values that do not read stay as written.
        {"[color=red]x", "[color=red]x"},
        {"[color=#-12345]x", "[color=#-12345]x"},
        {"[color=#fffffffff]x", "[color=#fffffffff]x"},
        {"[size=-3]x", "[size=-3]x"},
        {"[size=99999999999]x", "[size=99999999999]x"},
        {"[quote]x[/quote]", "[quote]x[/quote]"},
        {"[b unclosed", "[b unclosed"},
        // Quotes cannot leave the attribute.
        {"[url=a' onclick='x]l[/url]", "<a href='a&apos; onclick=&apos;x'>l</a>"},
        {"[img]a'/><b>[/img]", "<img src='a&apos;/&gt;&lt;b&gt;'/>"},
    };
    // One parser serves all cases, so an unclosed tag in one input must not affect the next.
    UbbParser parser;
    for (const Case& c : cases) EXPECT_EQ(parser.Parse(c.in), c.out) << c.in;
}

TEST(UiObjectsTest, ChildrenMoveBetweenParentsAndCyclesAreRefused) {
    kelm::test::LogCapture cap;
    auto a = std::make_shared<GComponent>();
    auto b = std::make_shared<GComponent>();
    auto child = std::make_shared<GTextField>();
    a->AddChild(b);
    b->AddChild(child);
    EXPECT_EQ(child->parent(), b.get());
    // Adding to a new parent takes the child out of the old one; no separate removal is needed,
    // and b is left empty.
    a->AddChild(child);
    EXPECT_EQ(child->parent(), a.get());
    EXPECT_EQ(b->numChildren(), 0);
    // Both this call and the next would close a loop of parents, so each is refused with a warning
    // and b gains no child.
    b->AddChild(a);  // a holds b
    b->AddChild(b);
    EXPECT_EQ(b->numChildren(), 0);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "GComponent.AddChild"), 2u);
    // Disposing the parent disposes the children; handles read null.
    a->Dispose();
    // The local shared pointers still own these objects, so the raw pointers are not nullptr;
    // IsNull reports them as disposed.
    EXPECT_TRUE(IsNull(child.get()));
    EXPECT_TRUE(IsNull(b.get()));
    EXPECT_EQ(a->numChildren(), 0);
}

// Records the moments the root drives, in order.
struct RecordingWindow : Window {
    // Not owned: the vector must outlive the window, which still writes OnHide while it is being
    // disposed.
    std::vector<std::string>* log;
    explicit RecordingWindow(std::vector<std::string>* l) : log(l) {}
    void OnInit() override { log->push_back("OnInit"); }
    void OnShown() override { log->push_back("OnShown"); }
    void OnHide() override { log->push_back("OnHide"); }
    void DoShowAnimation() override {
        // Written before the base call, so this entry precedes whatever the base version sets off.
        log->push_back("DoShowAnimation");
        Window::DoShowAnimation();
    }
    void DoHideAnimation() override {
        log->push_back("DoHideAnimation");
        Window::DoHideAnimation();
    }
};

TEST(UiObjectsTest, TheRootInitialisesOnceAndDrivesShowAndHide) {
    std::vector<std::string> log;
    auto win = std::make_shared<RecordingWindow>(&log);
    // A second Show or Hide in a row adds nothing, and OnInit is not repeated on the later Show.
    // Disposing the window while it is shown gives OnHide without a hide animation.
    win->Show();
    win->Show();
    win->Hide();
    win->Hide();
    win->Show();
    win->Dispose();
    const std::vector<std::string> expected = {"OnInit", "DoShowAnimation", "OnShown", "DoHideAnimation",
                                               "OnHide", "DoShowAnimation", "OnShown", "OnHide"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(GRoot::inst().windows().empty());

    // A window no shared owner holds cannot be kept by the root.
    kelm::test::LogCapture cap;
    std::vector<std::string> none;
    RecordingWindow onStack(&none);
    // Refused before any callback, OnInit included, so the log stays empty and a single error is
    // recorded.
    onStack.Show();
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(cap.Count(LogLevel::Error, "no shared owner"), 1u);
}

}  // namespace
