#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/BuildStage.h"
#include "engine/device/Application.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using kelm::core::BuildStage;
using kelm::engine::Application;
using kelm::engine::LogLevel;
using kelm::engine::RuntimePlatform;
using kelm::resources::ResMgr;
using kelm::test::LogCapture;
using kelm::test::StoreFolders;

namespace {

// The stage is process-wide: every test starts with nothing cached.
class BuildStageTest : public ::testing::Test {
protected:
    BuildStageTest() {
        Application::SetPlatform(RuntimePlatform::LinuxPlayer);
        BuildStage::set_stage("");
    }
    ~BuildStageTest() override {
        BuildStage::set_stage("");
        Application::SetPlatform(oldPlatform_);
    }

    RuntimePlatform oldPlatform_ = Application::platform();
    StoreFolders folders;
    LogCapture cap;
};

struct StageCase {
    const char* name;
    std::optional<std::string> file;  // nullopt: no stage file
    std::string stage;
    bool formal;
};
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class BuildStageReadTest : public BuildStageTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(BuildStageReadTest, TheFileIsTakenAsItIs) {
    const StageCase& c = GetParam();
    if (c.file) folders.app.Write("stage.txt", *c.file);

    EXPECT_EQ(BuildStage::stage(), c.stage);
    EXPECT_EQ(ResMgr::GetBuildStage(), c.stage);
    EXPECT_EQ(ResMgr::IsFormal(), c.formal);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "stage: " + c.stage), 1u);
    if (!c.file) {
        EXPECT_EQ(cap.Count(LogLevel::Warning, "LoadInAppFileBytes not exists: stage.txt"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BuildStageReadTest,
                         ::testing::Values(StageCase{"Missing", std::nullopt, "formal", true},
                                           StageCase{"Formal", std::string("formal"), "formal", true},
                                           StageCase{"FormalWithLineBreak", std::string("formal\n"), "formal\n", false},
                                           StageCase{"ByteOrderMarkKept",
                                                     std::string("\xEF\xBB\xBF"
                                                                 "formal"),
                                                     "\xEF\xBB\xBF"
                                                     "formal",
                                                     false},
                                           StageCase{"SpacesKept", std::string(" beta "), " beta ", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildStageTest, ANonEmptyStageIsReadOnce) {
    folders.app.Write("stage.txt", "beta");
    EXPECT_EQ(BuildStage::stage(), "beta");
    folders.app.Write("stage.txt", "gamma");
    EXPECT_EQ(BuildStage::stage(), "beta");
    EXPECT_EQ(cap.Count(LogLevel::Warning, "stage: "), 1u);
}

TEST_F(BuildStageTest, AnEmptyFileIsReadAgainOnEveryRead) {
    folders.app.Write("stage.txt", "");
    EXPECT_EQ(BuildStage::stage(), "");
    EXPECT_EQ(BuildStage::stage(), "");
    EXPECT_FALSE(ResMgr::IsFormal());
    EXPECT_EQ(cap.Count(LogLevel::Warning, "stage: "), 3u);

    folders.app.Write("stage.txt", "beta");
    EXPECT_EQ(BuildStage::stage(), "beta");
}

TEST_F(BuildStageTest, TheSetterWinsOverTheFile) {
    folders.app.Write("stage.txt", "beta");
    BuildStage::set_stage("formal");
    EXPECT_TRUE(ResMgr::IsFormal());
    EXPECT_EQ(cap.Count(LogLevel::Warning), 0u);
}

}  // namespace
