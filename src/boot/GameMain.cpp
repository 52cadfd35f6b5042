/*
 * Clears before calling Ins, so a restart's version check begins with a new manager.
 */
#include "boot/GameMain.h"

#include "hotupdate/HotUpdateMgr.h"

namespace kelm::boot {

void GameMain::Init() {
    hotupdate::HotUpdateMgr::Clear();
    hotupdate::HotUpdateMgr::Ins().InitVersion();
}

}  // namespace kelm::boot
