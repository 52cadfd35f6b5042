#include "boot/ProcessState.h"

#include "boot/BootExports.h"
#include "boot/CoreMain.h"
#include "core/EntranceUtil.h"
#include "engine/device/Application.h"
#include "hotupdate/VersionFileInfo.h"
#include "lua/LuaModule.h"

namespace kelm::boot {

void ProcessState::Install() {
    lua::LuaModule::SetExportRegistrar(&RegisterAllExports);
    core::EntranceUtil::SetDownloadedUnitCheck(&hotupdate::VersionFileInfo::MatchesPersistentList);
}

void ProcessState::Reset() {
    CoreMain::SaveAccount.reset();
    CoreMain::NeedRestart = false;
    CoreMain::AutoChooseServer.clear();
    engine::Application::ResetQuit();
}

}  // namespace kelm::boot
