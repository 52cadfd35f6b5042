#pragma once
// The boot component of the scenes "Game" and "Game_0": starts the core code unit and
// relays restart requests to it.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/object/Ref.h"

namespace kelm::boot {

class EntranceHost : public engine::Behaviour {
    KELM_COMPONENT(EntranceHost, engine::Behaviour)

public:
    // The boot component that started last; null once it is destroyed.
    static engine::Ref<EntranceHost> Ins;

    // What a restart runs; installed by the core start-up.
    std::function<void()> restartFunc;

    // Runs doRestart from a delayed call on a later frame. A second request before that
    // one has run joins it: one restart.
    void Restart();
    void SetRestartFunc(std::function<void()> func) { restartFunc = std::move(func); }
    void doRestart();

    // The error that ended the last start-up, if one did (read by the client to fail the run).
    static const std::optional<std::string>& StartError() { return startError_; }
    static void ClearStartError() { startError_.reset(); }
    // For a start-up step that fails without raising past the engine (a component's moment).
    static void ReportStartError(std::string error) { startError_ = std::move(error); }

    // Name of the core code unit and its start routine.
    static constexpr const char* kCoreUnit = "CodeCore";

protected:
    void Start() override;

private:
    bool restartPending_ = false;
    static std::optional<std::string> startError_;
};

}  // namespace kelm::boot
