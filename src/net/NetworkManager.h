#pragma once
// The component Lua drives for the game server connection and HTTP requests.
#include "engine/Component.h"

namespace kelm::net {

class NetworkManager : public engine::Behaviour {
    KELM_COMPONENT(NetworkManager, engine::Behaviour)

public:
    // Stops the component's routines and releases its Lua references; the connection stays.
    static void Dispose();
};

}  // namespace kelm::net
