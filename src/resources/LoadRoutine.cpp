#include "resources/LoadRoutine.h"

#include <stdexcept>
#include <string>

#include "core/RoutineHost.h"
#include "engine/log/Log.h"

namespace kelm::resources {

namespace {

engine::Routine Run(std::shared_ptr<LoadRoutine> result, engine::Routine body, std::function<engine::Object*()> value) {
    try {
        co_await std::move(body);
    } catch (...) {
        result->isDone = true;
        result->failed = true;
        throw;  // the routine runner reports it
    }
    if (value) result->value = engine::Ref<engine::Object>(value());
    result->isDone = true;
}

}  // namespace

std::shared_ptr<LoadRoutine> LoadRoutine::Start(const char* what, engine::Routine body,
                                                std::function<engine::Object*()> value) {
    engine::Component* host = core::RoutineHost::Current();
    if (!host) {
        const std::string text = std::string(what) + ": no routine host to run the loader";
        engine::Log::Error(text);
        throw std::runtime_error(text);
    }
    auto result = std::make_shared<LoadRoutine>();
    const engine::RoutineHandle handle = host->StartRoutine(Run(result, std::move(body), std::move(value)));
    if (!handle.valid() && !result->isDone) {
        result->isDone = true;
        result->failed = true;
    }
    return result;
}

}  // namespace kelm::resources
