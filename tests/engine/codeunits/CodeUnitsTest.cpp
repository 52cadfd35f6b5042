#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/codeunits/CodeUnits.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

namespace {

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Meta(const std::string& name) {
    Bytes b(kMetadataMagic, kMetadataMagic + sizeof kMetadataMagic - 1);
    b.push_back(static_cast<uint8_t>(name.size() & 0xff));
    b.push_back(static_cast<uint8_t>(name.size() >> 8));
    b.insert(b.end(), name.begin(), name.end());
    return b;
}

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

int gBumps = 0;
std::string gLastArg;

// CodeCore as the app would build it in: a counter the hot unit bumps through the host table.
void RegisterCodeCore() {
    CodeUnits::RegisterBuiltin("CodeCore", [](CodeUnit& u) {
        u.AddStatic("Counter", "Bump", std::function<void()>([] { ++gBumps; }));
        u.AddStatic("Counter", "Remember",
                    std::function<void(const std::string&)>([](const std::string& s) { gLastArg = s; }));
        u.AddStatic("Counter", "Throw", std::function<void()>([] { throw std::runtime_error("boom"); }));
    });
}

class CodeUnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CodeUnits::Clear();
        CodeUnits::SetForceFileFallback(false);
        gBumps = 0;
        gLastArg.clear();
        RegisterCodeCore();
    }
    void TearDown() override {
        CodeUnits::SetForceFileFallback(false);
        CodeUnits::Clear();
    }
};

}  // namespace

TEST_F(CodeUnitsTest, BuiltinTypeFoundAndInvoked) {
    CodeUnit* unit = CodeUnits::LoadBuiltin("CodeCore");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->name(), "CodeCore");
    Type* type = CodeUnits::FindType(unit, "Counter");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->HasMethod("Bump"));
    EXPECT_EQ(CodeUnits::FindType("CodeCore", "Counter"), type);
    EXPECT_TRUE(CodeUnits::Invoke("CodeCore", "Counter", "Bump"));
    EXPECT_TRUE(CodeUnits::Invoke("CodeCore", "Counter", "Remember", std::string("a\0b", 3)));
    EXPECT_EQ(gBumps, 1);
    EXPECT_EQ(gLastArg, std::string("a\0b", 3));
}

TEST_F(CodeUnitsTest, BuiltinLoadedTwiceRegistersAgainHarmlessly) {
    int runs = 0;
    CodeUnits::RegisterBuiltin("GameCode", [&runs](CodeUnit& u) {
        ++runs;
        u.AddStatic("Main", "Start", std::function<void()>([] { ++gBumps; }));
    });
    CodeUnit* first = CodeUnits::LoadBuiltin("GameCode");
    CodeUnit* second = CodeUnits::LoadBuiltin("GameCode");
    EXPECT_EQ(runs, 2);  // the load step is not cached
    EXPECT_EQ(first, second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TypeCount(), 1u);
    EXPECT_TRUE(CodeUnits::Invoke("GameCode", "Main", "Start"));
    EXPECT_EQ(gBumps, 1);  // one method, not two
}

TEST_F(CodeUnitsTest, MissingPiecesFailWithErrorLog) {
    ASSERT_NE(CodeUnits::LoadBuiltin("CodeCore"), nullptr);
    struct Case {
        const char* what;
        std::string unit, type, method;
        std::optional<std::string> arg;
        const char* fragment;
    };
    const Case cases[] = {
        {"unit", "NoSuchUnit", "Counter", "Bump", std::nullopt, "unit not loaded"},
        {"type", "CodeCore", "NoSuchType", "Bump", std::nullopt, "no such type"},
        {"method", "CodeCore", "Counter", "NoSuchMethod", std::nullopt, "no such static method"},
        {"arg to plain", "CodeCore", "Counter", "Bump", std::string("x"), "takes no argument"},
        {"plain to arg", "CodeCore", "Counter", "Remember", std::nullopt, "takes a string argument"},
        {"null byte name", "CodeCore", std::string("Coun\0ter", 8), "Bump", std::nullopt, "no such type"},
        {"empty names", "", "", "", std::nullopt, "unit not loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        bool ok =
            c.arg ? CodeUnits::Invoke(c.unit, c.type, c.method, *c.arg) : CodeUnits::Invoke(c.unit, c.type, c.method);
        EXPECT_FALSE(ok);
        EXPECT_EQ(log.Count(LogLevel::Error, c.fragment), 1u);
    }
    EXPECT_EQ(gBumps, 0);
    LogCapture log;
    EXPECT_EQ(CodeUnits::LoadBuiltin("NotBuiltIn"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "no built-in unit 'NotBuiltIn'"), 1u);
    EXPECT_EQ(CodeUnits::FindType(static_cast<CodeUnit*>(nullptr), "Counter"), nullptr);
    EXPECT_FALSE(CodeUnits::RegisterBuiltin("", [](CodeUnit&) {}));
    EXPECT_FALSE(CodeUnits::RegisterBuiltin("Empty", nullptr));
    EXPECT_FALSE(CodeUnits::RegisterBuiltin(std::string("A\0B", 3), [](CodeUnit&) {}));
}

TEST_F(CodeUnitsTest, ExceptionFromMethodPropagates) {
    ASSERT_NE(CodeUnits::LoadBuiltin("CodeCore"), nullptr);
    EXPECT_THROW(CodeUnits::Invoke("CodeCore", "Counter", "Throw"), std::runtime_error);
    // The registry is still usable afterwards (no lock left held).
    EXPECT_TRUE(CodeUnits::Invoke("CodeCore", "Counter", "Bump"));
}

TEST_F(CodeUnitsTest, MetadataResults) {
    struct Case {
        const char* what;
        std::optional<Bytes> bytes;
        MetadataResult expected;
        const char* storedName;
    };
    Bytes truncated = Meta("GameCode");
    truncated.pop_back();
    Bytes withNull = Meta(std::string("Ga\0me", 5));
    const Case cases[] = {
        {"null", std::nullopt, MetadataResult::NoData, nullptr},
        {"empty", Bytes{}, MetadataResult::NoData, nullptr},
        {"garbage", Of("\x01\x02garbage bytes"), MetadataResult::BadFormat, nullptr},
        {"null bytes", Bytes(32, 0), MetadataResult::BadFormat, nullptr},
        {"magic only", Of("KLMMETA1"), MetadataResult::BadFormat, nullptr},
        {"near magic", Of("KLMMETA2\x04\x00Code"), MetadataResult::BadFormat, nullptr},
        {"zero name", Meta(""), MetadataResult::BadFormat, nullptr},
        {"truncated name", truncated, MetadataResult::BadFormat, nullptr},
        {"null in name", withNull, MetadataResult::BadFormat, nullptr},
        {"good", Meta("GameCode"), MetadataResult::Ok, "GameCode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        MetadataResult r = CodeUnits::RegisterMetadata(c.bytes, MetadataMode::SuperSet);
        EXPECT_STREQ(ToString(r), ToString(c.expected));
        if (c.storedName)
            EXPECT_TRUE(CodeUnits::HasMetadata(c.storedName));
        else
            EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
    EXPECT_FALSE(CodeUnits::HasMetadata("Code"));
    EXPECT_STREQ(ToString(MetadataResult::NoData), "NoData");
    EXPECT_STREQ(ToString(MetadataResult::BadFormat), "BadFormat");
}

TEST_F(CodeUnitsTest, HotUnitEntryCallsBackIntoHost) {
    ASSERT_NE(CodeUnits::LoadBuiltin("CodeCore"), nullptr);
    for (bool fallback : {false, true}) {
        SCOPED_TRACE(fallback ? "temp file" : "memfd");
        CodeUnits::SetForceFileFallback(fallback);
        const std::string name = fallback ? "HotUpdateFile" : "HotUpdate";
        LogCapture log;
        gBumps = 0;
        CodeUnit* unit = CodeUnits::LoadFromBytes(name, ReadFile(KELM_TEST_HOTUNIT));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(CodeUnits::FindUnit(name), unit);
        ASSERT_NE(CodeUnits::FindType(unit, "HotScriptEntry"), nullptr);

        EXPECT_TRUE(CodeUnits::Invoke(name, "HotScriptEntry", "Entry"));
        EXPECT_EQ(log.Count(LogLevel::Info, "hot unit: entry reached"), 1u);
        EXPECT_EQ(gBumps, 1);

        EXPECT_TRUE(CodeUnits::Invoke(name, "HotScriptEntry", "Echo", std::string("hello")));
        EXPECT_TRUE(log.Contains("hot unit: echo hello"));

        EXPECT_TRUE(CodeUnits::Invoke(name, "HotScriptEntry", "CallMissing"));
        EXPECT_TRUE(log.Contains("hot unit: missing rc " + std::to_string(KELM_INVOKE_MISSING)));
        EXPECT_EQ(log.Count(LogLevel::Error, "hot unit"), 0u);
    }
}

TEST_F(CodeUnitsTest, HostTableInvokeReportsResults) {
    ASSERT_NE(CodeUnits::LoadBuiltin("CodeCore"), nullptr);
    const KelmHostApi* host = CodeUnits::HostApi();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->version, KELM_HOST_API_VERSION);
    LogCapture log;
    EXPECT_EQ(host->invoke("CodeCore", "Counter", "Bump", nullptr), KELM_INVOKE_OK);
    EXPECT_EQ(host->invoke("CodeCore", "Counter", "Remember", "v"), KELM_INVOKE_OK);
    EXPECT_EQ(host->invoke("CodeCore", "Counter", "Throw", nullptr), KELM_INVOKE_THREW);
    EXPECT_TRUE(log.Contains("threw: boom"));
    EXPECT_EQ(host->invoke(nullptr, "Counter", "Bump", nullptr), KELM_INVOKE_MISSING);
    EXPECT_EQ(host->invoke("CodeCore", nullptr, nullptr, nullptr), KELM_INVOKE_MISSING);
    host->log(KELM_LOG_WARNING, "from table");
    host->log(KELM_LOG_ERROR, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "from table"), 1u);
    EXPECT_EQ(gBumps, 1);
    EXPECT_EQ(gLastArg, "v");
}

TEST_F(CodeUnitsTest, BadLibrariesLoadNothing) {
    Bytes good = ReadFile(KELM_TEST_HOTUNIT);
    ASSERT_FALSE(good.empty());
    Bytes truncatedElf(good.begin(), good.begin() + static_cast<long>(good.size() / 3));
    Bytes elfThenGarbage(good.begin(), good.begin() + 64);
    elfThenGarbage.resize(4096, 0xA5);
    struct Case {
        const char* what;
        std::string name;
        std::optional<Bytes> bytes;
        const char* fragment;
    };
    const Case cases[] = {
        {"null", "BadNull", std::nullopt, "no bytes"},
        {"empty", "BadEmpty", Bytes{}, "no bytes"},
        {"null bytes", "BadZeros", Bytes(4096, 0), "not a shared library"},
        {"garbage", "BadGarbage", Of("MZ\x90\x00 definitely not an object file"), "not a shared library"},
        {"elf magic only", "BadMagic",
         Of("\x7f"
            "ELF"),
         "malformed shared library"},
        {"truncated elf", "BadTruncated", truncatedElf, "malformed shared library"},
        {"elf header then garbage", "BadBody", elfThenGarbage, "malformed shared library"},
        {"no registration", "BadNoEntry", ReadFile(KELM_TEST_HOTUNIT_NOENTRY), "does not export kelm_register_unit"},
        {"registration fails", "BadFail", ReadFile(KELM_TEST_HOTUNIT_FAIL), "registration returned 7"},
        {"empty name", "", good, "bad unit name"},
        {"null byte in name", std::string("Hot\0Unit", 8), good, "bad unit name"},
        {"slash in name", "a/b", good, "bad unit name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(CodeUnits::LoadFromBytes(c.name, c.bytes), nullptr);
        EXPECT_GE(log.Count(LogLevel::Error, c.fragment), 1u);
        EXPECT_EQ(CodeUnits::FindUnit(c.name), nullptr);  // nothing registered
    }
}
