#pragma once
// One connection attempt: its socket, receive block and reassembly, closed flag and send
// queue. Every socket operation of the connection runs on its strand; the main thread only
// reads the two atomic flags and posts work to the strand.
#include <asio.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "engine/io/ByteStream.h"
#include "net/FrameAssembler.h"

namespace kelm::net {

class StateObject {
public:
    static constexpr int32_t MAX_READ = 8192;

    // generation stamps everything this connection queues for the pump.
    StateObject(asio::io_context& io, uint64_t generation);
    StateObject(const StateObject&) = delete;
    StateObject& operator=(const StateObject&) = delete;

    // Sets closed; true only for the one caller that changed it.
    bool MarkClosed() { return !closed.exchange(true, std::memory_order_acq_rel); }
    bool IsClosed() const { return closed.load(std::memory_order_acquire); }
    // The connect finished and the connection is not closed.
    bool IsConnected() const { return connected.load(std::memory_order_acquire) && !IsClosed(); }

    const uint64_t generation;
    asio::strand<asio::io_context::executor_type> strand;

    // Strand only.
    std::array<uint8_t, MAX_READ> byteBuffer{};
    FrameAssembler receiveBuffer;
    std::optional<asio::ip::tcp::socket> workSocket;  // empty after a successful close
    std::deque<engine::Bytes> sendQueue;              // the front one is being written
    std::string peer;                                 // "host:port", for log lines

    std::atomic<bool> closed{false};
    std::atomic<bool> connected{false};
};

}  // namespace kelm::net
