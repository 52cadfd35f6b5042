#pragma once
// One game-socket connection of the dev server: reads client frames, records them and
// answers by the server's mode. Writes go out one at a time in order; a piece may wait a
// delay before it, which is how split frames arrive as separate reads at the client.
// Lives on the I/O thread only.
#include <asio.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>

#include "kelm-devserver/DevServerState.h"
#include "net/FrameAssembler.h"

namespace kelm::tools {

class GameSession : public std::enable_shared_from_this<GameSession> {
public:
    GameSession(DevServer::State& state, asio::ip::tcp::socket socket);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    void Start();
    // Queues one write.
    void Send(engine::Bytes bytes);
    // Shuts the socket down both ways and closes it; queued writes are dropped.
    void Close();

private:
    struct Piece {
        engine::Bytes bytes;
        std::chrono::milliseconds delay{0};
        bool close = false;  // close here instead of writing
    };

    void ReadNext();
    void OnBlock(size_t count);
    void Reply(const net::Message& request);
    // The frame as the mode delivers it: whole, in a few pieces, or byte by byte.
    void SendFrame(const engine::Bytes& frame);
    void SendScripted(const ScriptReply& reply);
    void WriteNext();

    DevServer::State& state_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer timer_;
    std::array<uint8_t, 8192> block_{};
    net::FrameAssembler assembler_;
    std::deque<Piece> out_;
    bool writing_ = false;
    bool closed_ = false;
};

}  // namespace kelm::tools
