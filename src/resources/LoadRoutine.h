#pragma once
// What a resumable loader started from Lua gives back: whether it has ended and, for the
// loaders that end with an asset, that asset. The routine runs on the routine host (the
// game host); an error ends it, with the engine's report, as done and failed.
#include <functional>
#include <memory>

#include "engine/core/Routine.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"

namespace kelm::resources {

class LoadRoutine {
public:
    bool isDone = false;
    bool failed = false;
    engine::Ref<engine::Object> value;  // null until done, and for loaders without an asset

    // Starts body on the routine host; when it ends well, value() becomes the value.
    // Without a routine host it throws (with an error log naming `what`).
    static std::shared_ptr<LoadRoutine> Start(const char* what, engine::Routine body,
                                              std::function<engine::Object*()> value = {});
};

}  // namespace kelm::resources
