/*
 * Connects lower layers to start-up code through function pointers and resets process-wide slots.
 * Install passes the same two pointers each time, so EntranceHost::Start and GameHost::Awake can
 * both run it; Reset does not touch them.
 */
#include "boot/ProcessState.h"

#include "boot/BootExports.h"
#include "boot/CoreMain.h"
#include "core/EntranceUtil.h"
#include "engine/device/Application.h"
#include "hotupdate/DownloadedFileCheck.h"
#include "lua/LuaModule.h"
#include "platform/TovarekSDKAndroid.h"

namespace kelm::boot {

void ProcessState::Install() {
    lua::LuaModule::SetExportRegistrar(&RegisterAllExports);
    core::EntranceUtil::SetDownloadedUnitCheck(&hotupdate::DownloadedFileCheck::Accepts);
}

void ProcessState::Reset() {
    CoreMain::SaveAccount.reset();
    CoreMain::NeedRestart = false;
    CoreMain::AutoChooseServer.clear();
    engine::Application::ResetQuit();
    platform::TovarekSDKAndroid::ResetInstance();
}

}  // namespace kelm::boot
