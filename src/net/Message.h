#pragma once
// One received message: made on the I/O thread, consumed by the per-frame pump.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/io/ByteStream.h"

namespace kelm::net {

class Message {
public:
    Message() = default;
    Message(int32_t packetId, std::string msgName, int32_t reqId, engine::Bytes data)
        : PacketId(packetId), MsgName(std::move(msgName)), ReqId(reqId), Data(std::move(data)) {}

    int32_t PacketId = 0;
    std::string MsgName;
    int32_t ReqId = 0;
    engine::Bytes Data;
};

}  // namespace kelm::net
