/*
 * Runs the game-server connection as a chain of asio completions on one thread. ConnectServer
 * posts Resolve; OnResolved begins a new generation, builds a StateObject and hands it to the main
 * thread through incoming_; OnConnected announces the connection and starts the read loop. Sends
 * are posted to the state's strand and leave one by one. Handlers own the StateObject through a
 * shared_ptr, which keeps its buffers alive while an operation is pending, and they return at once
 * when it has been closed.
 */
#include "net/SocketClient.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "net/Frames.h"
#include "net/NetworkManager.h"

namespace kelm::net {

using engine::Bytes;
using engine::Log;

namespace {

// The one I/O thread of the socket client, started on first use and joined at exit.
class IoThread {
public:
    static IoThread& Instance() {
        static IoThread thread;
        return thread;
    }

    asio::io_context& context() { return io_; }

    // A uniform index in [0, count); I/O thread only. The shared game generator is not
    // safe off the main thread, so this thread has its own.
    size_t Pick(size_t count) {
        // count must not be 0, which OnResolved ensures by testing for empty results first. The
        // clamp keeps the cast to int from overflowing.
        return static_cast<size_t>(random_.Range(0, static_cast<int>(std::min<size_t>(count, INT32_MAX))));
    }

private:
    // The work guard keeps run() from returning while no operation is pending; without it the
    // thread could end before the first connect is posted.
    IoThread() : random_(Seed()), work_(asio::make_work_guard(io_)) {
        // Logging first builds the log's state before this object, so it is torn down only
        // after the thread is joined.
        Log::Info("network: I/O thread started");
        thread_ = std::thread([this] { Run(); });
    }
    // stop() makes run() return even with a read still pending; the join must finish before the
    // members the thread uses are destroyed.
    ~IoThread() {
        work_.reset();
        io_.stop();
        if (thread_.joinable()) thread_.join();
    }

    static uint32_t Seed() {
        try {
            return std::random_device{}();
        } catch (const std::exception&) {
            return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        }
    }

    // An exception from a handler leaves run(), which may simply be called again, so one failing
    // handler does not end all networking. A normal return means the context was stopped.
    void Run() {
        for (;;) {
            try {
                io_.run();
                return;
            } catch (const std::exception& e) {
                Log::ErrorF("network I/O thread: {0}", e.what());
            }
        }
    }

    // Declared first, so it is built before and destroyed after the work guard and the thread that
    // use it.
    asio::io_context io_;
    engine::Random random_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
};

using StatePtr = std::shared_ptr<StateObject>;

void StartReceive(const StatePtr& state);
void StartSend(const StatePtr& state);

// Where an error was met: there is no stack trace of an error code, so the log names the
// operation instead.
std::string Where(const char* operation, const StatePtr& state) {
    return std::string("SocketClient ") + operation + " (" + state->peer + ")";
}

// text is a format: {0} takes the message, {1} the place. Closing with true also queues
// Disconnected, unless the state was closed already.
void FailConnection(const char* text, const std::string& message, const char* operation, const StatePtr& state) {
    Log::WarningF(text, message, Where(operation, state));
    SocketClient::CloseSocket(state, true);
}

void OnConnected(const StatePtr& state, const std::error_code& ec) {
    // Closing cancels a pending connect, whose completion still arrives with an error; that is not
    // a failure to report.
    if (state->IsClosed()) return;
    if (ec) {
        FailConnection("ConnectCallback Err: {0}, StackTrace: {1}", ec.message(), "connect", state);
        return;
    }
    // Set before the event is queued, so a script that sends from its OnConnect finds the
    // connection usable.
    state->connected.store(true, std::memory_order_release);
    // Connected goes into the queue before any message of this connection can.
    NetworkManager::QueueConnEvent(ConnEvent::Connected, state->generation);
    StartReceive(state);
}

void OnReceived(const StatePtr& state, const std::error_code& ec, size_t count) {
    if (state->IsClosed()) return;
    if (ec == asio::error::eof || (!ec && count == 0)) {
        Log::Warning("ReceiveCallback failed, bytesRead = 0");
        SocketClient::CloseSocket(state, true);
        return;
    }
    if (ec) {
        FailConnection("ReceiveCallback Err: {0}, StackTrace: {1}", ec.message(), "receive", state);
        return;
    }
    // Gathers all messages of one read, so that they are queued as one batch and keep their order.
    std::vector<Message> batch;
    try {
        state->receiveBuffer.Append(state->byteBuffer.data(), count, [&batch](const uint8_t* frame, size_t length) {
            UnpackServerFrame(frame, length, [&batch](Message&& m) { batch.push_back(std::move(m)); });
        });
    } catch (const std::exception& e) {
        // What earlier frames and sub-messages gave stays queued.
        if (!batch.empty()) NetworkManager::QueueMessages(std::move(batch), state->generation);
        FailConnection("ReceiveCallback Err: {0}, StackTrace: {1}", e.what(), "reassembly of received bytes", state);
        return;
    }
    // A read may complete no message at all; empty batches must not be queued, since Update
    // expects at least one message in each.
    if (!batch.empty()) NetworkManager::QueueMessages(std::move(batch), state->generation);
    std::fill_n(state->byteBuffer.begin(), count, uint8_t{0});
    StartReceive(state);
}

// Called only after the connect or after the previous read was handled, so a single read at a time
// uses byteBuffer.
void StartReceive(const StatePtr& state) {
    if (state->IsClosed() || !state->workSocket) return;
    state->workSocket->async_read_some(asio::buffer(state->byteBuffer),
                                       [state](const std::error_code& ec, size_t n) { OnReceived(state, ec, n); });
}

void OnSent(const StatePtr& state, const std::error_code& ec) {
    // Has to precede pop_front: closing empties sendQueue, and popping an empty queue is
    // undefined.
    if (state->IsClosed()) return;
    if (ec) {
        FailConnection("SendCallback Err: {0}, StackTrace: {1}", ec.message(), "send", state);
        return;
    }
    // The frame stays in the queue until now because async_write reads it in place.
    state->sendQueue.pop_front();
    if (!state->sendQueue.empty()) StartSend(state);
}

// One frame at a time, so frames never interleave on the wire.
void StartSend(const StatePtr& state) {
    // sendQueue must not be empty here; both callers make sure of it.
    if (state->IsClosed() || !state->workSocket) return;
    asio::async_write(*state->workSocket, asio::buffer(state->sendQueue.front()),
                      [state](const std::error_code& ec, size_t) { OnSent(state, ec); });
}

void Connect(const StatePtr& state, const asio::ip::tcp::endpoint& endpoint) {
    if (state->IsClosed() || !state->workSocket) return;
    state->workSocket->async_connect(endpoint, [state](const std::error_code& ec) { OnConnected(state, ec); });
}

}  // namespace

// The constructor is private, so make_shared cannot be used. The shared_ptr is required:
// ConnectServer takes a weak handle from it.
std::shared_ptr<SocketClient> SocketClient::Create() { return std::shared_ptr<SocketClient>(new SocketClient()); }

SocketClient::~SocketClient() {
    // Nothing else uses the client now: whichever thread drops it last sees all three.
    delete incoming_.exchange(nullptr, std::memory_order_acq_rel);
    // Often the same state as current; the second call then finds it closed and does nothing.
    CloseSocket(ioCurrent_, false);
    CloseSocket(current, false);
}

const std::shared_ptr<StateObject>& SocketClient::Current() {
    // A non-null box now belongs to this thread, which must delete it; null means nothing new and
    // leaves current as it was.
    if (std::shared_ptr<StateObject>* box = incoming_.exchange(nullptr, std::memory_order_acq_rel)) {
        current = std::move(*box);
        delete box;
    }
    return current;
}

void SocketClient::ConnectServer(const std::string& host, int32_t port) {
    serverHost = host;
    serverPort = port;
    // The weak handle lets a client dropped before this runs go away; host and port are copied
    // because a later call may change the members.
    asio::post(IoThread::Instance().context(), [weak = weak_from_this(), host, port] { Resolve(weak, host, port); });
}

// I/O thread.
void SocketClient::Resolve(const std::weak_ptr<SocketClient>& weak, const std::string& host, int32_t port) {
    if (weak.expired()) return;
    // A port such as 70000 takes the same path as a failed lookup, so it too starts a generation
    // and closes the previous connection.
    if (port < 0 || port > 65535) {
        OnResolved(weak, host, port, asio::error::invalid_argument, {});
        return;
    }
    // Captured by its own handler, which keeps the resolver alive until the lookup completes.
    auto resolver = std::make_shared<asio::ip::tcp::resolver>(IoThread::Instance().context());
    resolver->async_resolve(
        host, std::to_string(port), asio::ip::resolver_base::numeric_service,
        [weak, resolver, host, port](const std::error_code& ec, const asio::ip::tcp::resolver::results_type& results) {
            OnResolved(weak, host, port, ec, results);
        });
}

// I/O thread.
void SocketClient::OnResolved(const std::weak_ptr<SocketClient>& weak, const std::string& host, int32_t port,
                              const std::error_code& ec, const asio::ip::tcp::resolver::results_type& results) {
    auto client = weak.lock();
    if (!client) return;  // dropped by Close meanwhile: it connects nowhere
    const std::string peer = host + ":" + std::to_string(port);
    auto fail = [&](const std::string& message) {
        Log::ErrorF("ConnectServer Err: {0}, StackTrace: {1}", message, "SocketClient name resolution (" + peer + ")");
        // No event is needed: the floor has already been raised, so one from the old connection
        // would be dropped anyway.
        CloseSocket(client->ioCurrent_, false);
    };
    // Whatever is still queued, and whatever older connections queue from now on, is dropped.
    const uint64_t generation = NetworkManager::BeginGeneration();
    if (ec || results.empty()) {
        fail(ec ? ec.message() : std::string("no address for the host"));
        return;
    }
    // Picks one address at random: with three results the index is 0, 1 or 2. The others are not
    // tried if it fails.
    auto it = results.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(IoThread::Instance().Pick(results.size())));
    const asio::ip::tcp::endpoint endpoint = it->endpoint();

    CloseSocket(client->ioCurrent_, false);
    auto state = std::make_shared<StateObject>(IoThread::Instance().context(), generation);
    state->peer = peer;
    std::error_code sec;
    // Built on the strand, so completions of this socket run there one after another.
    asio::ip::tcp::socket socket(state->strand);
    // Opened by hand because the linger option can only be set on an open socket, and this has to
    // happen before the connect.
    socket.open(endpoint.protocol(), sec);
    if (!sec) socket.set_option(asio::socket_base::linger(true, 1), sec);
    if (sec) {
        fail(sec.message());
        return;
    }
    state->workSocket.emplace(std::move(socket));
    client->ioCurrent_ = state;
    // The exchange returns a box the main thread never took up, if two resolutions finished in
    // between, and it is deleted. Publishing comes before the connect starts, so Current() finds
    // this state by the time Connected is delivered.
    delete client->incoming_.exchange(new std::shared_ptr<StateObject>(state), std::memory_order_acq_rel);
    asio::dispatch(state->strand, [state, endpoint] { Connect(state, endpoint); });
}

void SocketClient::Reconnect() {
    // IsConnected has just refreshed current through Current(). A connection still being set up is
    // left for OnResolved to close.
    if (IsConnected()) CloseSocket(current, false);
    ConnectServer(serverHost, serverPort);
}

bool SocketClient::IsConnected() {
    const auto& state = Current();
    return state && state->IsConnected();
}

void SocketClient::WriteMessage(const Bytes& message, const std::string& msgName, int32_t reqId) {
    try {
        Bytes frame = EncodeClientFrame(message, msgName, reqId);
        // A copy, since Current() returns a reference to a member that a later call may replace.
        std::shared_ptr<StateObject> state = Current();
        if (!state || !state->IsConnected()) {
            Log::Warning("WriteMessage failed, workSocket is disconnected!");
            CloseSocket(state, true);
            return;
        }
        asio::post(state->strand, [state, frame = std::move(frame)]() mutable {
            if (state->IsClosed()) return;
            state->sendQueue.push_back(std::move(frame));
            // Size 1 means no write is running. If a second frame arrives during the first write,
            // the size is 2 and nothing starts here; OnSent pops the first and sends the second.
            if (state->sendQueue.size() == 1) StartSend(state);
        });
    } catch (const std::exception& e) {
        Log::WarningF("WriteMessage Err: {0}, StackTrace: {1}", e.what(),
                      "SocketClient.WriteMessage framing " + msgName);
        CloseSocket(Current(), true);
    }
}

void SocketClient::Close(bool dispatchEvent) { CloseSocket(Current(), dispatchEvent); }

void SocketClient::OnRemove() { CloseSocket(Current(), true); }

void SocketClient::OnRegister() {}

void SocketClient::CloseSocket(const std::shared_ptr<StateObject>& state, bool dispatchEvent) {
    // MarkClosed lets only the first caller through, so a state closed from both threads queues at
    // most one Disconnected.
    if (!state || !state->MarkClosed()) return;
    // Cleared at once on the calling thread, while the socket itself is closed on the strand,
    // possibly later.
    state->connected.store(false, std::memory_order_release);
    // A socket whose connect is still pending is closed too: that cancels the connect.
    asio::dispatch(state->strand, [state] {
        if (!state->workSocket) return;
        std::error_code ec;
        if (state->workSocket->is_open()) {
            state->workSocket->shutdown(asio::ip::tcp::socket::shutdown_both, ec);  // fails when not connected
            ec.clear();
            state->workSocket->close(ec);
        }
        if (ec) {
            Log::WarningF("CloseSocket Err: {0}, StackTrace: {1}", ec.message(), Where("close", state));
            return;
        }
        state->workSocket.reset();
        state->sendQueue.clear();
    });
    // Carries the state's own generation, so Update drops it if a newer resolution has begun
    // meanwhile.
    if (dispatchEvent) NetworkManager::QueueConnEvent(ConnEvent::Disconnected, state->generation);
}

}  // namespace kelm::net
