#include "core/BuildStage.h"

#include "core/EntranceUtil.h"
#include "engine/log/Log.h"

namespace kelm::core {

std::string BuildStage::_stage;

const std::string& BuildStage::stage() {
    if (!_stage.empty()) return _stage;
    if (auto bytes = EntranceUtil::LoadInAppFileBytes(StageFileName))
        _stage.assign(bytes->begin(), bytes->end());
    else
        _stage = "formal";
    engine::Log::Warning("stage: " + _stage);
    return _stage;
}

void BuildStage::set_stage(std::string value) { _stage = std::move(value); }

}  // namespace kelm::core
