/*
 * These tests check a static key-value store that keeps its data in a file under the application's
 * persistent data folder. The fixture points that folder at a temporary directory, so tests write
 * values, close the store to drop what memory holds, and read back what reached the disk. Both the
 * store and the folder path are shared by the whole process, which is why teardown closes the one
 * and restores the other. Further tests switch folders while the store is in use, or give it
 * places where no database can be opened.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path belongs to the whole process, so it is kept here for TearDown to put back;
        // otherwise tests that run later would inherit a temporary folder.
        previousPath_ = Application::persistentDataPath();
        // A fresh folder per run: the same test may run at once in another build tree.
        root_ = fs::path(dir_.path());
        fs::create_directories(root_ / "a");
        fs::create_directories(root_ / "b");
        UseFolder("a");
    }
    void TearDown() override {
        // The store is closed while the temporary folder is still set and still there: dir_ is a
        // member and is destroyed after TearDown.
        PlayerPrefs::Close();
        Application::SetPersistentDataPath(previousPath_);
    }

    // Changes the setting and leaves the store open, so a test that calls this twice also shows
    // that the store notices the new path by itself.
    void UseFolder(const std::string& name) { Application::SetPersistentDataPath((root_ / name).string()); }
    // A new run of the game: nothing is kept in memory.
    static void Restart() { PlayerPrefs::Close(); }

    // Owns the directory that root_ points into, so it has to live as long as root_ is used.
    kelm::test::TempDir dir_;
    fs::path root_;
    std::string previousPath_;
};

}  // namespace

TEST_F(PlayerPrefsTest, ValuesSurviveANewRun) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    PlayerPrefs::SetString("name", "Ayla");
    PlayerPrefs::SetString("empty", "");
    // The explicit length of 3 is needed: built from the pointer alone, the string would stop at
    // the zero byte and hold just "a".
    PlayerPrefs::SetString("binary", std::string("a\0b", 3));
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetFloat("volume", 0.7f);
    PlayerPrefs::SetFloat("big", std::numeric_limits<float>::max());
    PlayerPrefs::SetFloat("inf", -inf);
    PlayerPrefs::SetFloat("nan", nan);
    // One key is written twice with different types. The later write replaces value and type
    // together, so the integer read further down gets its default of -1.
    PlayerPrefs::SetInt("changes", 1);
    PlayerPrefs::SetString("changes", "now text");
    // Without this the reads below could be answered from memory and would prove nothing about the
    // file.
    Restart();

    EXPECT_TRUE(fs::exists(root_ / "a" / "playerprefs.sqlite"));
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ayla");
    // A stored empty string must differ from an absent key: HasKey is true, and the read gives ""
    // where a missing key would give "default".
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_EQ(PlayerPrefs::GetString("binary"), std::string("a\0b", 3));
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    // Exact comparison is intended. 0.7 has no exact binary form, so a value rounded on its way
    // through the file would fail here.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.7f);
    EXPECT_EQ(PlayerPrefs::GetFloat("big"), std::numeric_limits<float>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -inf);
    // NaN is unequal to itself, so EXPECT_EQ cannot be used. The default of 1.0f makes a lost
    // value show up as a failure.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
    EXPECT_EQ(PlayerPrefs::GetString("changes"), "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("changes", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("absent", "fallback"), "fallback");
}

TEST_F(PlayerPrefsTest, ReadingAsAnotherTypeGivesTheDefault) {
    PlayerPrefs::SetString("s", "12");
    PlayerPrefs::SetInt("i", 12);
    PlayerPrefs::SetFloat("f", 12.0f);
    struct Case {
        const char* key;
        bool asString, asInt, asFloat;  // which reads find a value
    } cases[] = {
        {"s", true, false, false},
        {"i", false, true, false},
        {"f", false, false, true},
    };
    // Nothing is converted: the text "12" is not parsed as a number, and the integer 12 is not
    // widened to 12.0f. The defaults differ from 12, so a fallback cannot pass for a hit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "d"), c.asString ? "12" : "d");
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -7), c.asInt ? 12 : -7);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -7.5f), c.asFloat ? 12.0f : -7.5f);
    }
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("one", 1);
    PlayerPrefs::SetInt("two", 2);
    PlayerPrefs::SetString("three", "3");

    PlayerPrefs::DeleteKey("one");
    // Deleting an absent key must leave the other entries alone; "two" still reads 2 after the
    // restart.
    PlayerPrefs::DeleteKey("never there");
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("one"));
    EXPECT_EQ(PlayerPrefs::GetInt("one", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("two"), 2);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("two"));
    EXPECT_FALSE(PlayerPrefs::HasKey("three"));
    PlayerPrefs::SetInt("after", 5);  // still usable after wiping
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 5);
}

TEST_F(PlayerPrefsTest, KeysAndValuesAreStoredLiterally) {
    // Quotes, SQL fragments, wildcard characters, an empty key, an embedded zero byte and
    // non-ASCII text. The length 10 keeps all of "nul", the zero and "inside".
    const std::string keys[] = {
        "it's", "\"quoted\"", "x'); DROP TABLE prefs; --",    "' OR '1'='1",
        "%_*?", "",           std::string("nul\0inside", 10), "ключ 鍵 🎮",
    };
    PlayerPrefs::SetString("witness", "still here");
    // Each value is its own key plus its index, for example "it's#0", so two keys that were mixed
    // up would be noticed.
    for (size_t i = 0; i < std::size(keys); ++i) PlayerPrefs::SetString(keys[i], keys[i] + "#" + std::to_string(i));
    Restart();
    for (size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PlayerPrefs::GetString(keys[i]), keys[i] + "#" + std::to_string(i));
    }
    // "nul" would exist if a key were cut at its zero byte, and "x" if one ended at the quote
    // inside it.
    EXPECT_FALSE(PlayerPrefs::HasKey("nul"));
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    EXPECT_EQ(PlayerPrefs::GetString("witness"), "still here");

    // Were this key pasted into the delete statement as SQL, its condition would hold for every
    // row and the witness would be gone too.
    PlayerPrefs::DeleteKey("' OR '1'='1");
    EXPECT_EQ(PlayerPrefs::GetString("witness"), "still here");
    EXPECT_TRUE(PlayerPrefs::HasKey("it's"));
}

TEST_F(PlayerPrefsTest, FollowsThePersistentFolder) {
    PlayerPrefs::SetInt("level", 3);
    UseFolder("b");
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    PlayerPrefs::SetInt("level", 8);
    // Going back to the first folder gives 3 again, so the 8 went to the other folder's file and
    // neither value was carried across.
    UseFolder("a");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
    UseFolder("b");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 8);
}

TEST_F(PlayerPrefsTest, UnusableFileLogsErrorsAndGivesDefaults) {
    {
        // A regular file placed where the first case needs a directory, so the "sub" folder below
        // it cannot be created.
        std::ofstream(root_ / "not_a_folder") << "x";
        std::ofstream(root_ / "b" / "playerprefs.sqlite") << std::string(4096, 'z');
    }
    struct Case {
        const char* what;
        std::string folder;
    } cases[] = {
        {"folder that cannot exist", (root_ / "not_a_folder" / "sub").string()},
        {"file that is not a database", (root_ / "b").string()},
        {"empty path", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Application::SetPersistentDataPath(c.folder);
        // A new capture for each case, so errors of an earlier case do not count towards this one.
        LogCapture cap;
        PlayerPrefs::SetInt("k", 1);
        PlayerPrefs::SetString("s", "v");
        EXPECT_EQ(PlayerPrefs::GetInt("k", 4), 4);
        EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetFloat("k", 2.5f), 2.5f);
        EXPECT_FALSE(PlayerPrefs::HasKey("k"));
        PlayerPrefs::DeleteKey("k");
        PlayerPrefs::DeleteAll();
        // The eight calls above are two sets, four reads and two deletes. At least one error is
        // expected for each, and a call may log more than one.
        EXPECT_GE(cap.Count(LogLevel::Error, "PlayerPrefs"), 8u);
    }

    // A good folder works again right after.
    UseFolder("a");
    LogCapture cap;
    PlayerPrefs::SetInt("k", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}
