/*
 * Checks the mapping between emoji names, characters and package items. Names are hexadecimal code
 * points: the first tests convert them both ways and insert them into a text input with a bare
 * EmojiMgr, without content. The EmojiMgrTest cases need the packed Demo and Other packages,
 * because AddEmoji looks for an item named after the code. The table an instance fills is also the
 * one rich text reads through UIConfig::defaultEmojies, so creating or clearing instances affects
 * how existing fields render.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/ui/GTextField.h"
#include "engine/ui/UIConfig.h"
#include "ui/EmojiMgr.h"
#include "ui/UiContentTest.h"

using namespace kelm;
using engine::ui::GRichTextField;
using engine::ui::GTextInput;
using ui::EmojiMgr;

namespace {

const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600 in UTF-8

TEST(EmojiNamesTest, NamesAndCharactersRoundTrip) {
    EmojiMgr mgr;
    struct Case {
        const char* name;
        std::string text;
        const char* back;  // EmojiTo16String of text
    };
    // Letter case and leading zeros are accepted in a name but lost on the way back: 00041 gives
    // A, and A gives 41. The last case is the highest code point there is.
    const Case cases[] = {
        {"1f600", kGrin, "1f600"},
        {"1F600", kGrin, "1f600"},
        {"41", "A", "41"},
        {"00041", "A", "41"},
        {"10ffff", "\xF4\x8F\xBF\xBF", "10ffff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mgr.GetEmojiByResName(c.name), c.text);
        // Only the first character counts, so the added tail must not change the name.
        EXPECT_EQ(mgr.EmojiTo16String(c.text + "tail"), c.back);
    }
}

TEST(EmojiNamesTest, WhatIsNotACharacterRaises) {
    EmojiMgr mgr;
    // Signs and the 0x prefix are refused although common number parsers take them. d800 and dfff
    // are the two ends of the surrogate range, 110000 is one past the last code point, and the
    // last name does not fit in 32 bits.
    for (const char* name : {"", "xyz", "-1", "+41", "0x41", "d800", "dfff", "110000", "fffffffff1f600"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(mgr.GetEmojiByResName(name), std::invalid_argument);
    }
    // Empty, a lone surrogate written out in UTF-8, a stray byte.
    for (const std::string& text : {std::string(), std::string("\xED\xA0\x80"),
                                    std::string("\xFF"
                                                "A")}) {
        EXPECT_THROW(mgr.EmojiTo16String(text), std::invalid_argument);
    }
    GTextInput input;
    // One call has a good input and a bad name, the other a bad input and a good name, so each
    // check is seen alone.
    EXPECT_THROW(mgr.TextInputAddEmoji(&input, "zz"), std::invalid_argument);
    EXPECT_THROW(mgr.TextInputAddEmoji(nullptr, "41"), std::invalid_argument);
}

TEST(EmojiNamesTest, TextInputAddEmojiReplacesTheSelection) {
    EmojiMgr mgr;
    struct Case {
        int start, length;
        const char* expected;
    };
    // Start and length count characters, not bytes: position 4 is the end of a text that has five
    // bytes. A length of 9 runs past the end and is cut to the text. The literals are split
    // because c is a hexadecimal digit and would otherwise be read as part of the escape before
    // it.
    const Case cases[] = {{0, 0,
                           "@ab\xC3\xA9"
                           "c"},
                          {1, 2, "a@c"},
                          {4, 0,
                           "ab\xC3\xA9"
                           "c@"},
                          {0, 9, "@"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto input = std::make_shared<GTextInput>();
        input->set_text(
            "ab\xC3\xA9"
            "c");  // four characters, one of two bytes
        input->SetSelection(c.start, c.length);
        // 40 is hexadecimal for the @ sign.
        mgr.TextInputAddEmoji(input.get(), "40");
        EXPECT_EQ(input->text(), c.expected);
        EXPECT_EQ(input->selectionLength(), 0);
    }
}

class EmojiMgrTest : public test::UiContentTest {};

TEST_F(EmojiMgrTest, AddEmojiRegistersThePackageItemAndReplacesAnEarlierOne) {
    AddDemo();
    AddOther();
    auto mgr = EmojiMgr::getInstance();
    mgr->AddEmoji(0x1F600, "Demo", "ignored");
    ASSERT_EQ(mgr->GetEmoji().size(), 1u);
    // The code is written in lower-case hexadecimal to find the item, so 0x1F600 becomes 1f600.
    // The third argument leaves no trace in the address.
    EXPECT_EQ(mgr->GetEmoji().at(0x1F600).url, "ui://Demo/1f600");
    mgr->AddEmoji(0x1F600, "Other", "");
    EXPECT_EQ(mgr->GetEmoji().at(0x1F600).url, "ui://Other/1f600");
    // Items the package does not have change nothing.
    mgr->AddEmoji(0x1F601, "Demo", "");
    // The code is already registered here, so this also shows that a failed lookup does not remove
    // the earlier entry.
    mgr->AddEmoji(0x1F600, "Nope", "");
    EXPECT_EQ(mgr->GetEmoji().size(), 1u);
    EXPECT_EQ(mgr->GetEmoji().at(0x1F600).url, "ui://Other/1f600");

    GRichTextField rich;
    rich.set_text("hi " + kGrin + "!");
    // Rendering replaces the character with an image tag and leaves the text around it as it was.
    EXPECT_EQ(rich.RenderedText(), "hi <img src='ui://Other/1f600'/>!");
}

TEST_F(EmojiMgrTest, AfterClearTheOldTableStaysInUseUntilANewInstanceInstallsItsOwn) {
    AddDemo();
    EmojiMgr::getInstance()->AddEmoji(0x1F600, "Demo", "");
    GRichTextField rich;
    rich.set_text(kGrin);
    EmojiMgr::Clear();
    // Clear drops the instance but not the table that UIConfig still refers to, so the image tag
    // stays.
    EXPECT_EQ(rich.RenderedText(), "<img src='ui://Demo/1f600'/>");
    auto fresh = EmojiMgr::getInstance();
    EXPECT_TRUE(fresh->GetEmoji().empty());
    // The field's text was not set again: the table is consulted on each rendering, and with the
    // new empty one the plain character comes back.
    EXPECT_EQ(rich.RenderedText(), kGrin);
}

TEST_F(EmojiMgrTest, LuaGetsCharactersAndErrors) {
    AddDemo();
    // pcall takes a function and its arguments, so the method is passed with m as an explicit
    // first argument. The results come back in order: the character, its name, the table's
    // address, then pcall's flag and message.
    auto r = Run(R"(
        local m = EmojiMgr.getInstance()
        m:AddEmoji(0x1F600, 'Demo', '')
        local ok, e = pcall(m.GetEmojiByResName, m, 'd800')
        return m:GetEmojiByResName('1f600'), m:EmojiTo16String(m:GetEmojiByResName('1f600')), m:GetEmoji()[0x1F600], ok, e
    )");
    EXPECT_EQ(r.at(0).AsString(), kGrin);
    EXPECT_EQ(r.at(1).AsString(), "1f600");
    EXPECT_EQ(r.at(2).AsString(), "ui://Demo/1f600");
    EXPECT_FALSE(r.at(3).AsBool());
    EXPECT_NE(r.at(4).AsString().find("surrogate"), std::string::npos);
    // A new instance from Lua installs its own, empty table.
    Run("fresh = EmojiMgr()");
    EXPECT_TRUE(engine::ui::UIConfig::defaultEmojies->empty());
}

}  // namespace
