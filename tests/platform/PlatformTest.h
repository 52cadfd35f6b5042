#pragma once
// Platform tests: the recording Java bridge with a stand-in activity as the player's current
// one, fresh SDK singletons, notification service and local time, and Lua started over a
// small packed project so that events reach Lua functions.
#include <memory>
#include <string>
#include <vector>

#include "core/BuildStage.h"
#include "engine/device/Application.h"
#include "engine/device/CrashReporter.h"
#include "engine/device/LocalTime.h"
#include "engine/device/NotificationService.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaMessages.h"
#include "lua/LuaEventRegistry.h"
#include "platform/KelmNotification.h"
#include "platform/SdkMgr.h"
#include "platform/TovarekSDKAndroid.h"
#include "support/LuaContentTest.h"
#include "support/RecordingJavaBridge.h"
#include "support/TempDir.h"

namespace kelm::test {

class PlatformTest : public LuaContentTest {
protected:
    static constexpr const char* kActivityClass = "com.kelm.test.StandInActivity";

    void SetUp() override {
        bridge = std::make_shared<engine::RecordingJavaBridge>();
        activity = bridge->MakeObject(kActivityClass);
        bridge->SetResult(engine::kPlayerClass, engine::kCurrentActivityField, engine::JavaValue(activity));
        engine::JavaBridge::SetCurrent(bridge);
        platform::TovarekSDKAndroid::ResetInstance();
        engine::NotificationService::Reset();
        engine::CrashReporter::Reset();
        engine::Application::ClearOpenedURLs();
        engine::LocalTime::Set(1'000'000);
        engine::JavaMessages::Clear();
        platform::KelmNotification::idMap.clear();
        platform::SdkMgr::SupportChatMessageCount = 0;
        core::BuildStage::set_stage("formal");
        TempDir project;
        project.Write("BundleResources/Lua/empty.lua", std::string("return {}"));
        StartLua(project);
    }
    void TearDown() override {
        lua::LuaEventRegistry::Clear();
        LuaContentTest::TearDown();
        engine::JavaBridge::SetCurrent(nullptr);
        platform::TovarekSDKAndroid::ResetInstance();
        engine::LocalTime::Set(std::nullopt);
        engine::JavaMessages::Clear();
        core::BuildStage::set_stage("");
    }

    // The SDK manager on a boot object, as the start-up adds it.
    platform::SdkMgr* CreateManager(const std::string& objectName = "game_firstscene_go") {
        return Make(objectName)->AddComponent<platform::SdkMgr>();
    }
    // The Java calls made on the activity, as "method(args)" with strings quoted.
    std::vector<std::string> ActivityCalls() const {
        std::vector<std::string> out;
        for (const auto& c : bridge->calls())
            if (c.target == activity) out.push_back(Render(c));
        return out;
    }
    static std::string Render(const engine::RecordingJavaBridge::CallRecord& c) {
        std::string s = c.method + "(";
        for (size_t i = 0; i < c.args.size(); ++i) {
            if (i) s += ", ";
            const engine::JavaValue& a = c.args[i];
            if (auto* str = std::get_if<std::string>(&a))
                s += "\"" + *str + "\"";
            else if (auto* b = std::get_if<bool>(&a))
                s += *b ? "true" : "false";
            else if (auto* n = std::get_if<int32_t>(&a))
                s += std::to_string(*n);
            else
                s += engine::JavaTypeName(a);
        }
        return s + ")";
    }

    std::shared_ptr<engine::RecordingJavaBridge> bridge;
    engine::JavaObject activity;
};

}  // namespace kelm::test
