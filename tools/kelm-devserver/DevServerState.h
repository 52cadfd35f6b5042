#pragma once
// What the dev server's sessions share: options, the script, the recordings and the I/O
// context. Recordings and the HTTP fault sit under one mutex (read from test threads);
// everything else is touched on the I/O thread only, after Start.
#include <asio.hpp>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kelm-devserver/DevServer.h"
#include "kelm-devserver/SocketScript.h"

namespace kelm::tools {

class GameSession;

struct DevServer::State {
    explicit State(DevServerOptions o) : options(std::move(o)) {}

    // Recordings; declared before the I/O context so that sessions destroyed with it can
    // still report to them.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<net::Message> messages;
    std::vector<HttpRequestRecord> requests;
    size_t accepted = 0;
    size_t open = 0;
    HttpFault httpFault = HttpFault::None;
    std::string httpFaultPrefix;

    void RecordMessage(const net::Message& message);
    void RecordRequest(const HttpRequestRecord& request);
    void RecordAccepted();
    void RecordClosed();
    // The fault for a request path.
    HttpFault FaultFor(const std::string& path) const;

    const DevServerOptions options;
    std::optional<SocketScript> script;

    // Lifecycle; lifeMutex guards io against Stop while another thread posts to it.
    std::mutex lifeMutex;
    bool started = false;
    bool running = false;
    uint16_t socketPort = 0;
    uint16_t httpPort = 0;
    std::unique_ptr<asio::io_context> io;
    std::unique_ptr<asio::ip::tcp::acceptor> gameAcceptor;
    std::unique_ptr<asio::ip::tcp::acceptor> httpAcceptor;
    std::thread thread;

    // I/O thread only.
    std::vector<std::weak_ptr<GameSession>> sessions;
};

}  // namespace kelm::tools
