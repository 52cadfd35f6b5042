#pragma once
// Connection events the socket client queues for the per-frame pump.
#include <cstdint>

namespace kelm::net {

enum class ConnEvent : int32_t { Connected = 0, Disconnected = 1 };

}  // namespace kelm::net
