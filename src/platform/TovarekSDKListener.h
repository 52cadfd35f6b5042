#pragma once
// The component base that receives the publisher SDK's results.
#include <string>

#include "engine/core/Component.h"

namespace kelm::platform {

class TovarekSDKListener : public engine::Behaviour {
    KELM_COMPONENT(TovarekSDKListener, engine::Behaviour)
public:
    // One result of the SDK, as the Java side reports it; Lua reads it.
    virtual void BrixNativeBack(const std::string& result) = 0;
};

}  // namespace kelm::platform
