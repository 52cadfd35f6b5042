/*
 * Checks the Util helpers group by group: script value conversion, random numbers, text and time,
 * memory figures, language codes, platform and device data, saved player data, and finally scene
 * lookups and picking. The early groups need no scene; the hierarchy tests use the world fixture.
 * Much of the state is shared by the process, such as the random generator, memory counters,
 * platform, device values and last press position. Tests that change the fake device state put it
 * back at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <variant>

#include "core/PointerPress.h"
#include "core/Util.h"
#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/Profiler.h"
#include "engine/device/SystemInfo.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm;
using core::Util;
using core::UtilError;
using engine::lua::LuaValue;

namespace {

// nullopt: the conversion raises.
struct ConvertCase {
    const char* label;
    LuaValue value;
    // Expected Int results are stored as 64 bits as well, so both integer columns can go through
    // the same Widen step.
    std::optional<int64_t> asInt;
    std::optional<int64_t> asLong;
    std::optional<float> asFloat;
};

const std::vector<ConvertCase>& ConvertCases() {
    // Numbers and text follow different rules: the number 2.5 rounds to 2 as an integer, while the
    // text "1.5" is refused. Floats keep two decimals with ties to even, so "0.125" becomes 0.12.
    // A float has 24 significant bits, so 2147483647 is expected as 2147483648. The vector is
    // static, so the returned reference stays valid.
    static const std::vector<ConvertCase> cases = {
        {"nil", LuaValue(), 0, 0, 0.0f},
        {"true", LuaValue(true), 1, 1, 1.0f},
        {"false", LuaValue(false), 0, 0, 0.0f},
        {"integer", LuaValue(42), 42, 42, 42.0f},
        {"negative integer", LuaValue(-7), -7, -7, -7.0f},
        {"2.5 ties to even", LuaValue(2.5), 2, 2, 2.5f},
        {"3.5 ties to even", LuaValue(3.5), 4, 4, 3.5f},
        {"-2.5 ties to even", LuaValue(-2.5), -2, -2, -2.5f},
        {"2.6 to nearest", LuaValue(2.6), 3, 3, 2.6f},
        {"1.23456 to 2 decimals", LuaValue(1.23456), 1, 1, 1.23f},
        {"text 12", LuaValue("12"), 12, 12, 12.0f},
        {"text with sign and spaces", LuaValue(" -12 "), -12, -12, -12.0f},
        {"text 1.5", LuaValue("1.5"), std::nullopt, std::nullopt, 1.5f},
        {"text 0.125 rounds to 0.12", LuaValue("0.125"), std::nullopt, std::nullopt, 0.12f},
        {"text abc", LuaValue("abc"), std::nullopt, std::nullopt, std::nullopt},
        {"empty text", LuaValue(""), std::nullopt, std::nullopt, std::nullopt},
        {"text 12abc", LuaValue("12abc"), std::nullopt, std::nullopt, std::nullopt},
        {"int32 max", LuaValue(int64_t{2147483647}), 2147483647, 2147483647, 2147483648.0f},
        {"above int32", LuaValue(int64_t{2147483648}), std::nullopt, 2147483648, 2147483648.0f},
        {"below int32", LuaValue(int64_t{-2147483649}), std::nullopt, -2147483649, -2147483648.0f},
        {"text above int32", LuaValue("2147483648"), std::nullopt, 2147483648, 2147483648.0f},
        {"text above int64", LuaValue("9223372036854775808"), std::nullopt, std::nullopt, 9223372036854775808.0f},
        {"2^63 as float", LuaValue(9223372036854775808.0), std::nullopt, std::nullopt, 9223372036854775808.0f},
        {"infinity", LuaValue(HUGE_VAL), std::nullopt, std::nullopt, std::nullopt},
        {"NaN", LuaValue(std::nan("")), std::nullopt, std::nullopt, std::nullopt},
        {"above float range", LuaValue(1e300), std::nullopt, std::nullopt, std::nullopt},
    };
    return cases;
}

// Turns a raised UtilError into nullopt so that a single comparison covers both outcomes. Other
// exception types pass through and fail the test.
template <class F>
std::optional<double> Try(F f) {
    try {
        return static_cast<double>(f());
    } catch (const UtilError&) {
        return std::nullopt;
    }
}

std::optional<double> Widen(std::optional<int64_t> v) {
    // A double holds integers exactly up to 2^53, well above the integers expected in the table,
    // so widening hides no difference.
    return v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt;
}

}  // namespace

TEST(UtilConvertTest, ConversionRules) {
    test::LogCapture log;
    for (const ConvertCase& c : ConvertCases()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Try([&] { return Util::Int(c.value); }), Widen(c.asInt));
        EXPECT_EQ(Try([&] { return Util::Long(c.value); }), Widen(c.asLong));
        const auto f = Try([&] { return Util::Float(c.value); });
        // The expected float is widened as a float: 1.23f as a double is not the double 1.23, so a
        // double literal would not match.
        EXPECT_EQ(f, c.asFloat ? std::optional<double>(*c.asFloat) : std::nullopt);
    }
    EXPECT_TRUE(log.Contains("Util.Int: 'abc' is not an integer"));
}

TEST(UtilConvertTest, IntegerRandomUsesTheSharedGenerator) {
    // Equal bounds are allowed and return that bound, while reversed bounds raise.
    EXPECT_EQ(Util::Random(3, 3), 3);
    // The integer upper bound is exclusive, which leaves 0 as the only possible result.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Util::Random(0, 1), 0);
    {
        test::LogCapture log;
        EXPECT_THROW(Util::Random(5, 4), UtilError);
        EXPECT_TRUE(log.Contains("Util.Random:"));
    }
    // Seeding the shared generator fixes what Util.Random draws: it draws from it.
    engine::Random::Shared().InitState(1234);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(Util::Random(0, 1000000));
    // A separate generator with the same seed must give the same sequence. An extra draw from the
    // shared one after seeding would shift it and break the match.
    engine::Random reference(1234);
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i) expected.push_back(reference.Range(0, 1000000));
    EXPECT_EQ(drawn, expected);
    // Guards against both sequences matching only because the generator returns a constant.
    EXPECT_NE(drawn[0], drawn[1]);

    for (int i = 0; i < 50; ++i) {
        const float f = Util::Random(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        // The float overload may return its upper bound, unlike the integer one.
        EXPECT_LE(f, 2.0f);
    }
}

TEST(UtilConvertTest, UidTimeAndGbkLength) {
    // The result is what follows the last underscore: the whole text when there is none, and
    // nothing when the underscore comes last.
    EXPECT_EQ(Util::Uid("a_b_c"), "c");
    EXPECT_EQ(Util::Uid("abc"), "abc");
    EXPECT_EQ(Util::Uid("abc_"), "");

    using namespace std::chrono;
    const int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // The clock is read twice, a moment apart, so one second of difference is allowed. The unit is
    // milliseconds since the Unix epoch.
    EXPECT_LE(std::llabs(Util::GetTime() - now), 1000);

    // Counts GBK bytes, not UTF-8 bytes: two letters at 1 plus two Chinese characters at 2 make 6,
    // where UTF-8 would need 8.
    EXPECT_EQ(Util::GetGBLength("ab中文"), 6);
    EXPECT_EQ(Util::GetGBLength(""), 0);
    EXPECT_EQ(Util::GetGBLength("，"), 2) << "full-width comma is in GBK";
    EXPECT_EQ(Util::GetGBLength("\xff"), 1) << "invalid UTF-8 counts as one replacement byte";
}

TEST(UtilConvertTest, MemoryFiguresUseTheLow32BitsIn64BitArithmetic) {
    constexpr int64_t MiB = 1048576;
    EXPECT_EQ(Util::MemoryMB(1536 * MiB), 1536);
    // 3072 MiB is 3221225472 bytes. Read as a signed 32-bit number that is -1073741824, and
    // divided by 1048576 it gives -1024.
    EXPECT_EQ(Util::MemoryMB(3072 * MiB), -1024);
    // 4096 MiB is exactly 2^32, so it vanishes from the low 32 bits and only the 512 remain.
    EXPECT_EQ(Util::MemoryMB(4096 * MiB + 512 * MiB), 512);
    // Division is needed here, since an arithmetic right shift would round down and give -2.
    EXPECT_EQ(Util::MemoryMB(-MiB - 1), -1) << "toward zero";
    EXPECT_EQ(Util::MemoryMB(0x7FFFFFFF), 2047);

    engine::Profiler::SetMemoryCounters(1536 * MiB, 1024 * MiB);
    EXPECT_EQ(Util::GetTotalReservedMemory(), 1536);
    EXPECT_EQ(Util::GetTotalAllocatedMemory(), 1024);
    // The unused part is reserved minus allocated, 1536 - 1024.
    EXPECT_EQ(Util::GetTotalUnusedReservedMemory(), 512);
    engine::Profiler::SetMemoryCounters(3072 * MiB, 0);
    EXPECT_EQ(Util::GetTotalReservedMemory(), -1024);
    engine::Profiler::Reset();
}

TEST(UtilConvertTest, LanguageTable) {
    EXPECT_EQ(Util::sysLang().size(), 43u);
    // The codes are not the ISO 639-1 ones, which would be "de" for German and "ja" for Japanese,
    // so they cannot be swapped for a standard table.
    EXPECT_EQ(Util::lanFullToSimple("German"), "gr");
    EXPECT_EQ(Util::lanFullToSimple("Japanese"), "jp");
    EXPECT_EQ(Util::lanFullToSimple("SerboCroatian"), "hbs");
    EXPECT_EQ(Util::lanFullToSimple("ChineseSimplified"), "cn");
    EXPECT_EQ(Util::lanFullToSimple("ChineseTraditional"), "tw");
    EXPECT_EQ(Util::lanFullToSimple("Unknown"), "en");
    // Capturing starts just before the lookups without an entry: they still return "en" but leave
    // a message naming the language.
    test::LogCapture log;
    EXPECT_EQ(Util::lanFullToSimple("Hindi"), "en");
    EXPECT_EQ(Util::lanFullToSimple(""), "en");
    EXPECT_TRUE(log.Contains("Util.lanFullToSimple: no code for the language 'Hindi'"));
}

TEST(UtilConvertTest, PlatformAndDevice) {
    // The platform is shared by the whole process and is put back below. The checks use EXPECT,
    // which does not return early, so a failed one still reaches that line.
    const auto oldPlatform = engine::Application::platform();
    EXPECT_TRUE(Util::IsAndroid());
    EXPECT_FALSE(Util::IsEditor() || Util::IsWin() || Util::IsIos());
    EXPECT_EQ(Util::ModeInfo(), "");
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(Util::GetPlayformStr(), "ANDROID");
    EXPECT_EQ(Util::GetDeviceOS(), "Android");
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Util::GetPlayformStr(), "IPHONE");
    EXPECT_EQ(Util::GetDeviceOS(), "IOS");
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    EXPECT_EQ(Util::GetPlayformStr(), Util::kEditorTag);
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    // A platform without a tag gives an empty string, whereas the device OS falls back to the
    // platform's own name.
    EXPECT_EQ(Util::GetPlayformStr(), "");
    EXPECT_EQ(Util::GetDeviceOS(), "LinuxPlayer");
    engine::Application::SetPlatform(oldPlatform);

    // This is a reference to the shared values, so the assignments are visible to Util at once and
    // have to be reset at the end.
    auto& v = engine::SystemInfo::Values();
    v.deviceModel = "Pixel";
    v.deviceUniqueIdentifier = "id-1";
    v.systemMemorySize = 5678;
    v.operatingSystem = "Android OS 13";
    v.processorFrequency = 2400;
    v.processorCount = 8;
    EXPECT_EQ(Util::GetDevice(), "Pixel");
    EXPECT_EQ(Util::GetDeviceId(), "id-1");
    EXPECT_EQ(Util::GetDeviceMemory(), "5678");
    EXPECT_EQ(Util::GetOperatingSystem(), "Android OS 13");
    EXPECT_EQ(Util::GetSystemInfoProcessorFrequency(), 2400);
    EXPECT_EQ(Util::GetProcessorCount(), 8);
    engine::SystemInfo::Reset();
}

TEST(UtilConvertTest, PlayerDataAndPlatformUrl) {
    test::StoreFolders folders;
    EXPECT_EQ(Util::GetPlatformUrl(), engine::Application::persistentDataPath());
    // The path has no trailing slash, so a caller that appends a file name must add the separator.
    EXPECT_NE(Util::GetPlatformUrl().back(), '/');
    // A missing key reads as an empty string, so callers cannot tell it from a stored empty value.
    EXPECT_EQ(Util::GetPlayerData("missing"), "");
    Util::SetPlayerData("name", "玩家");
    EXPECT_EQ(Util::GetPlayerData("name"), "玩家");
    Util::CleanPlayerData();
    EXPECT_EQ(Util::GetPlayerData("name"), "");
    // Closes the store while the test folders still exist; they are released only when the
    // function returns.
    engine::PlayerPrefs::Close();
}

namespace {

class Marker : public engine::Component {
    KELM_COMPONENT(Marker, engine::Component)
};

class UtilHierarchyTest : public test::WorldTest {};

}  // namespace

TEST_F(UtilHierarchyTest, ChildAndPeerFollowPathsIncludingInactive) {
    auto* root = Make("root");
    auto* a = Make("a", root);
    auto* b = Make("b", a);
    auto* sibling = Make("sibling", root);
    // Switched off before the lookups, so finding b shows that inactive objects are not skipped.
    b->SetActive(false);
    EXPECT_EQ(Util::Child(root, "a/b"), b);
    EXPECT_EQ(Util::Child(root->transform(), "a"), a);
    EXPECT_EQ(Util::Child(root, "a/x"), nullptr);
    EXPECT_EQ(Util::Peer(a, "sibling"), sibling);
    // Peer resolves its path from the parent, so it can go deeper than direct siblings: "a/b" is
    // looked up from root.
    EXPECT_EQ(Util::Peer(sibling->transform(), "a/b"), b);
    EXPECT_EQ(Util::Peer(root, "a"), nullptr) << "a root has no peers";

    test::LogCapture log;
    // The cast picks the overload, since a bare nullptr fits both a GameObject and a Transform.
    EXPECT_THROW(Util::Child(static_cast<engine::GameObject*>(nullptr), "a"), UtilError);
    EXPECT_THROW(Util::Peer(static_cast<engine::Transform*>(nullptr), "a"), UtilError);
    EXPECT_TRUE(log.Contains("Util.Child: the object is null or destroyed"));
}

TEST_F(UtilHierarchyTest, ClearChildDestroysEveryChildAtTheEndOfTheFrame) {
    auto* root = Make("root");
    Make("c1", root);
    Make("c2", root);
    // Null and an object without children are both accepted and do nothing, unlike Child and Peer,
    // which raise on null.
    Util::ClearChild(nullptr);
    Util::ClearChild(Make("lonely")->transform());
    Util::ClearChild(root->transform());
    EXPECT_EQ(root->transform()->childCount(), 2) << "not before the end of the frame";
    Step();
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(UtilHierarchyTest, AddReplacesAndGetFindsComponents) {
    auto* root = Make("root");
    auto* child = Make("child", root);
    // A Ref is used because the old component is about to be destroyed, and a raw pointer could
    // not show that.
    const engine::Ref<Marker> first(child->AddComponent<Marker>());
    Marker* added = Util::Add<Marker>(child->transform());
    ASSERT_NE(added, nullptr);
    // The replaced component is checked only after a frame has run, when exactly the new one must
    // remain.
    Step();
    EXPECT_EQ(first.Get(), nullptr) << "the old one is destroyed";
    EXPECT_EQ(child->GetComponents<Marker>(), std::vector<Marker*>{added});
    // Add and Get answer a null object with nullptr instead of raising, so callers have to check
    // the result.
    EXPECT_EQ(Util::Add<Marker>(static_cast<engine::GameObject*>(nullptr)), nullptr);

    EXPECT_EQ(Util::Get<Marker>(root, "child"), added);
    // The cast selects the Component overload, which looks the path up from that component's
    // object.
    EXPECT_EQ(Util::Get<Marker>(static_cast<engine::Component*>(root->transform()), "child"), added);
    EXPECT_EQ(Util::Get<Marker>(static_cast<engine::Component*>(root->transform()), "nobody"), nullptr);
    EXPECT_EQ(Util::Get<Marker>(root, ""), nullptr);
    EXPECT_EQ(Util::Get<Marker>(static_cast<engine::GameObject*>(nullptr), "child"), nullptr);
}

TEST_F(UtilHierarchyTest, RaycastAndClickObject) {
    auto* box = Make("box");
    box->AddComponent<engine::BoxCollider>();
    box->transform()->set_position({0, 0, 5});
    engine::RaycastHit hit;
    ASSERT_TRUE(Util::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.collider->gameObject(), box);
    // The box is centred at z 5 and its near face is half a unit closer, at 4.5. The limit of 4.0
    // used next therefore stops short of it.
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_FALSE(Util::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 4.0f));

    EXPECT_EQ(Util::GetClickObject(nullptr), std::nullopt);
    auto* camObject = Make("cam");
    auto* camera = camObject->AddComponent<engine::Camera>();
    // Orthographic rays are parallel, so a box placed under a screen corner is hit whatever its
    // depth in front of the camera.
    camera->set_orthographic(true);
    // Before any press the pointer is at (0, 0): the bottom-left corner of the view.
    const engine::Vector3 corner = camera->ScreenToWorldPoint({0, 0, 5});
    box->transform()->set_position(corner);
    EXPECT_EQ(Util::GetClickObject(camera), std::optional<std::string>("box"));
    box->transform()->set_position({100, 100, 5});
    EXPECT_EQ(Util::GetClickObject(camera), std::nullopt);

    // It aims at the last press, not at where the pointer is now.
    box->transform()->set_position(corner);
    // Moves the pointer without a press, so the ray must still go through (0, 0).
    engine::Input::InjectMousePosition({900, 900});
    Step();
    EXPECT_EQ(Util::GetClickObject(camera), std::optional<std::string>("box")) << "pressed at (0, 0)";
    core::PointerPress::position = {900, 900};  // the game host or a script records a press there
    EXPECT_EQ(Util::GetClickObject(camera), std::nullopt);
    // The press position is static and outlives this test, so it is put back to the corner for
    // whatever runs next.
    core::PointerPress::position = {0, 0};
    engine::Input::InjectMousePosition({0, 0});
}
