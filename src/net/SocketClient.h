#pragma once
// The game-server connection: name resolution, connect, framed sends and reassembled
// receives, all on one I/O thread. Completions never call Lua; they queue ConnEvent
// values and Message records for NetworkManager's per-frame pump.
//
// Made with Create (completions keep a weak handle, so a dropped client's pending name
// resolution does nothing). Members are for the main thread; CloseSocket is safe from
// any thread. A name resolution replaces the current connection on the I/O thread; the
// main thread takes the new one up at its next call.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/io/ByteStream.h"
#include "net/StateObject.h"

namespace kelm::net {

class SocketClient : public std::enable_shared_from_this<SocketClient> {
public:
    static std::shared_ptr<SocketClient> Create();
    // Closes the current connection without an event.
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    // Stores host and port and starts resolving host; the completion replaces `current`.
    void ConnectServer(const std::string& host, int32_t port);
    // Closes a connected current connection without an event, then connects anew to the
    // stored host and port.
    void Reconnect();
    bool IsConnected();
    // Frames the message and queues it on the connection's send queue; without a
    // connected socket: a warning and CloseSocket(current, true).
    void WriteMessage(const engine::Bytes& message, const std::string& msgName, int32_t reqId);
    void Close(bool dispatchEvent);
    void OnRemove();
    void OnRegister();

    // Marks the state closed (once), closes its socket on its strand, and queues
    // Disconnected when dispatchEvent. Nothing for null or already closed states.
    static void CloseSocket(const std::shared_ptr<StateObject>& current, bool dispatchEvent);

    // The current connection as the main thread sees it, after taking up a connection
    // that a name resolution made since the last call. Main thread.
    const std::shared_ptr<StateObject>& Current();

    // Main thread; read through Current().
    std::shared_ptr<StateObject> current;
    std::string serverHost;
    int32_t serverPort = 0;

private:
    SocketClient() = default;

    // The I/O thread hands each new connection over through this slot: an owning box,
    // exchanged atomically, so neither side ever waits.
    std::atomic<std::shared_ptr<StateObject>*> incoming_{nullptr};
    // I/O thread: the connection its last name resolution made.
    std::shared_ptr<StateObject> ioCurrent_;

    static void Resolve(const std::weak_ptr<SocketClient>& weak, const std::string& host, int32_t port);
    static void OnResolved(const std::weak_ptr<SocketClient>& weak, const std::string& host, int32_t port,
                           const std::error_code& ec, const asio::ip::tcp::resolver::results_type& results);
};

}  // namespace kelm::net
