#include "boot/EntranceHost.h"

#include <stdexcept>

#include "boot/ProcessState.h"
#include "engine/codeunits/CodeUnits.h"
#include "engine/log/Log.h"

namespace kelm::boot {

engine::Ref<EntranceHost> EntranceHost::Ins;
std::optional<std::string> EntranceHost::startError_;

void EntranceHost::Start() {
    Ins = engine::Ref<EntranceHost>(this);
    startError_.reset();
    ProcessState::Install();
    try {
        // Loaded by name each time: the core unit is part of the app, never a download.
        if (!engine::CodeUnits::LoadBuiltin(kCoreUnit))
            throw std::runtime_error(std::string("EntranceHost: code unit ") + kCoreUnit + " is not in the app");
        if (!engine::CodeUnits::Invoke(kCoreUnit, "CoreMain", "Init"))
            throw std::runtime_error("EntranceHost: CoreMain.Init could not be called");
    } catch (const std::exception& e) {
        // The engine logs the error for this component; the client reads it to fail the run.
        startError_ = e.what();
        throw;
    }
}

void EntranceHost::Restart() {
    if (restartPending_) {
        engine::Log::Info("EntranceHost: restart already requested");
        return;
    }
    restartPending_ = true;
    Invoke([this] { doRestart(); }, 0.0f);
}

void EntranceHost::doRestart() {
    restartPending_ = false;
    if (restartFunc) restartFunc();
}

}  // namespace kelm::boot
