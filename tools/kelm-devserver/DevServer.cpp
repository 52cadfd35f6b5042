#include "kelm-devserver/DevServer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <system_error>
#include <tuple>
#include <utility>

#include "engine/log/Log.h"
#include "kelm-devserver/DevServerState.h"
#include "kelm-devserver/GameSession.h"
#include "kelm-devserver/HttpSession.h"
#include "net/ByteBuffer.h"
#include "net/Frames.h"

namespace kelm::tools {

using asio::ip::tcp;
using engine::Log;

namespace {

constexpr std::array<std::pair<SocketFault, const char*>, 8> kSocketFaults{{
    {SocketFault::SplitFrames, "split"},
    {SocketFault::ByteByByte, "bytes"},
    {SocketFault::OversizedLength, "oversized"},
    {SocketFault::BadGzip, "badgzip"},
    {SocketFault::SubMessageOverrun, "overrun"},
    {SocketFault::TrailingBytes, "trailing"},
    {SocketFault::NegativeLength, "negative"},
    {SocketFault::CloseOnAccept, "close"},
}};

constexpr std::array<std::pair<HttpFault, const char*>, 6> kHttpFaults{{
    {HttpFault::None, "none"},
    {HttpFault::Stall, "stall"},
    {HttpFault::CutOff, "cutoff"},
    {HttpFault::Reset, "reset"},
    {HttpFault::Status404, "404"},
    {HttpFault::Status500, "500"},
}};

template <typename E, size_t N>
const char* NameOf(const std::array<std::pair<E, const char*>, N>& table, E value) {
    for (const auto& [v, name] : table)
        if (v == value) return name;
    return "?";
}

template <typename E, size_t N>
std::optional<E> ValueOf(const std::array<std::pair<E, const char*>, N>& table, std::string_view name) {
    for (const auto& [v, n] : table)
        if (name == n) return v;
    return std::nullopt;
}

// Bytes written by `write` into a fresh buffer.
engine::Bytes Written(const std::function<void(net::ByteBuffer&)>& write) {
    net::ByteBuffer out;
    write(out);
    return out.ToBytes();
}

// A server frame stating `length`, whatever its payload holds.
engine::Bytes RawFrame(int32_t length, uint8_t flag, const engine::Bytes& payload) {
    return Written([&](net::ByteBuffer& out) {
        out.WriteInt(length);
        out.WriteByte(flag);
        out.WriteRawBytes(payload);
    });
}

// A server frame whose length is right for its payload.
engine::Bytes SizedFrame(uint8_t flag, const engine::Bytes& payload) {
    return RawFrame(static_cast<int32_t>(payload.size() + 1), flag, payload);
}

// A sub-message stating `stated` as its S, with request id 0.
void WriteSubMessage(net::ByteBuffer& out, size_t stated, std::string_view name, std::string_view body) {
    out.WriteInt(static_cast<int32_t>(stated));
    out.WriteInt(0);
    out.WriteString(name);
    out.WriteRawBytes({reinterpret_cast<const uint8_t*>(body.data()), body.size()});
}

// The S of a sound sub-message: request id, name count, name, body.
constexpr size_t SubMessageLength(std::string_view name, std::string_view body) {
    return 4 + 2 + name.size() + body.size();
}

bool WaitCount(const DevServer::State& s, std::chrono::milliseconds timeout, const std::function<bool()>& reached) {
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.changed.wait_for(lock, timeout, reached);
}

void ListenOn(tcp::acceptor& acceptor, uint16_t port) {
    tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
}

// Accepts for ever on the I/O thread; an accept error (out of descriptors, say) retries
// after a pause instead of spinning.
template <typename OnSocket>
void AcceptLoop(tcp::acceptor& acceptor, OnSocket onSocket) {
    acceptor.async_accept([&acceptor, onSocket](asio::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (ec) {
            Log::WarningF("devserver: accept failed: {0}", ec.message());
            auto timer = std::make_shared<asio::steady_timer>(acceptor.get_executor(), std::chrono::milliseconds(100));
            timer->async_wait([&acceptor, onSocket, timer](asio::error_code) { AcceptLoop(acceptor, onSocket); });
            return;
        }
        onSocket(std::move(socket));
        AcceptLoop(acceptor, onSocket);
    });
}

}  // namespace

const char* SocketFaultName(SocketFault fault) { return NameOf(kSocketFaults, fault); }
std::optional<SocketFault> ParseSocketFault(std::string_view name) { return ValueOf(kSocketFaults, name); }
const char* HttpFaultName(HttpFault fault) { return NameOf(kHttpFaults, fault); }
std::optional<HttpFault> ParseHttpFault(std::string_view name) { return ValueOf(kHttpFaults, name); }

std::string HttpRequestRecord::Header(std::string_view name) const {
    auto same = [](std::string_view a, std::string_view b) {
        return std::ranges::equal(a, b, [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        });
    };
    for (const auto& [n, v] : headers)
        if (same(n, name)) return v;
    return {};
}

// ---- State ----

void DevServer::State::RecordMessage(const net::Message& message) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        messages.push_back(message);
    }
    changed.notify_all();
}

void DevServer::State::RecordRequest(const HttpRequestRecord& request) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(request);
    }
    changed.notify_all();
}

void DevServer::State::RecordAccepted() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++accepted;
        ++open;
    }
    changed.notify_all();
}

void DevServer::State::RecordClosed() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (open > 0) --open;
    }
    changed.notify_all();
}

HttpFault DevServer::State::FaultFor(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex);
    return path.starts_with(httpFaultPrefix) ? httpFault : HttpFault::None;
}

// ---- DevServer ----

DevServer::DevServer(DevServerOptions options) : state_(std::make_unique<State>(std::move(options))) {
    state_->httpFault = state_->options.httpFault;
    state_->httpFaultPrefix = state_->options.httpFaultPrefix;
}

DevServer::~DevServer() { Stop(); }

bool DevServer::Start(std::string* error) {
    State& s = *state_;
    std::lock_guard<std::mutex> life(s.lifeMutex);
    auto fail = [&](const std::string& why) {
        Log::ErrorF("devserver: cannot start: {0}", why);
        if (error) *error = why;
        return false;
    };
    if (s.started) return fail("the server was started before");
    s.started = true;
    // Until the I/O thread runs, a failure leaves nothing behind.
    auto undo = [&](const std::string& why) {
        s.gameAcceptor.reset();
        s.httpAcceptor.reset();
        s.io.reset();
        return fail(why);
    };
    if (s.options.socketMode == SocketMode::Script) {
        std::string why;
        s.script = SocketScript::Load(s.options.scriptFile, &why);
        if (!s.script) return undo(why);
    }
    s.io = std::make_unique<asio::io_context>(1);
    s.gameAcceptor = std::make_unique<tcp::acceptor>(*s.io);
    s.httpAcceptor = std::make_unique<tcp::acceptor>(*s.io);
    for (auto [acceptor, port, what] : {std::tuple{s.gameAcceptor.get(), s.options.socketPort, "socket"},
                                        std::tuple{s.httpAcceptor.get(), s.options.httpPort, "http"}}) {
        try {
            ListenOn(*acceptor, port);
        } catch (const std::system_error& e) {
            return undo(std::string("cannot listen for ") + what + " on 127.0.0.1:" + std::to_string(port) + ": " +
                        e.code().message());
        }
    }
    s.socketPort = s.gameAcceptor->local_endpoint().port();
    s.httpPort = s.httpAcceptor->local_endpoint().port();

    AcceptLoop(*s.gameAcceptor, [&s](tcp::socket socket) {
        auto session = std::make_shared<GameSession>(s, std::move(socket));
        std::erase_if(s.sessions, [](const std::weak_ptr<GameSession>& w) { return w.expired(); });
        s.sessions.push_back(session);
        session->Start();
    });
    AcceptLoop(*s.httpAcceptor,
               [&s](tcp::socket socket) { std::make_shared<HttpSession>(s, std::move(socket))->Start(); });

    s.running = true;
    s.thread = std::thread([&s] {
        try {
            s.io->run();
        } catch (const std::exception& e) {
            Log::ErrorF("devserver: I/O thread stopped: {0}", e.what());
        }
    });
    Log::InfoF("devserver: socket on 127.0.0.1:{0}, http on 127.0.0.1:{1}", s.socketPort, s.httpPort);
    return true;
}

void DevServer::Stop() {
    State& s = *state_;
    std::lock_guard<std::mutex> life(s.lifeMutex);
    if (!s.running) return;
    s.running = false;
    s.io->stop();
    s.thread.join();
    // Pending handlers own the sessions: destroying the context closes every socket.
    s.gameAcceptor.reset();
    s.httpAcceptor.reset();
    s.io.reset();
    s.sessions.clear();
    Log::Info("devserver: stopped");
}

bool DevServer::Running() const {
    std::lock_guard<std::mutex> life(state_->lifeMutex);
    return state_->running;
}

uint16_t DevServer::SocketPort() const {
    std::lock_guard<std::mutex> life(state_->lifeMutex);
    return state_->socketPort;
}

uint16_t DevServer::HttpPort() const {
    std::lock_guard<std::mutex> life(state_->lifeMutex);
    return state_->httpPort;
}

std::string DevServer::HttpUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(HttpPort()) + path;
}

void DevServer::SetHttpFault(HttpFault fault, std::string pathPrefix) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->httpFault = fault;
    state_->httpFaultPrefix = std::move(pathPrefix);
}

void DevServer::SendToAll(engine::Bytes bytes) {
    State& s = *state_;
    std::lock_guard<std::mutex> life(s.lifeMutex);
    if (!s.running) return;
    asio::post(*s.io, [&s, bytes = std::move(bytes)] {
        for (const auto& w : s.sessions)
            if (auto session = w.lock()) session->Send(bytes);
    });
}

void DevServer::CloseConnections() {
    State& s = *state_;
    std::lock_guard<std::mutex> life(s.lifeMutex);
    if (!s.running) return;
    asio::post(*s.io, [&s] {
        for (const auto& w : s.sessions)
            if (auto session = w.lock()) session->Close();
    });
}

std::vector<net::Message> DevServer::ReceivedMessages() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->messages;
}

std::vector<HttpRequestRecord> DevServer::HttpRequests() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->requests;
}

size_t DevServer::AcceptedConnections() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->accepted;
}

size_t DevServer::OpenConnections() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->open;
}

void DevServer::ClearRecords() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->messages.clear();
    state_->requests.clear();
}

bool DevServer::WaitForMessages(size_t count, std::chrono::milliseconds timeout) const {
    return WaitCount(*state_, timeout, [&] { return state_->messages.size() >= count; });
}

bool DevServer::WaitForHttpRequests(size_t count, std::chrono::milliseconds timeout) const {
    return WaitCount(*state_, timeout, [&] { return state_->requests.size() >= count; });
}

bool DevServer::WaitForAccepted(size_t count, std::chrono::milliseconds timeout) const {
    return WaitCount(*state_, timeout, [&] { return state_->accepted >= count; });
}

bool DevServer::WaitForOpen(size_t count, std::chrono::milliseconds timeout) const {
    return WaitCount(*state_, timeout, [&] { return state_->open == count; });
}

net::Message DevServer::FaultLeadMessage() {
    std::string body = "before the fault";
    return net::Message(1, "FaultLead", 0, engine::Bytes(body.begin(), body.end()));
}

engine::Bytes DevServer::FaultBytes(SocketFault fault) {
    const engine::Bytes packetIdOnly{0, 0, 0, 1};
    engine::Bytes damaged;
    switch (fault) {
        case SocketFault::OversizedLength:
            // Nothing but the length matters: the client must refuse it before the payload.
            damaged = RawFrame(net::kMaxFrameLength + 1, 0, packetIdOnly);
            break;
        case SocketFault::NegativeLength:
            damaged = RawFrame(-1, 0, packetIdOnly);
            break;
        case SocketFault::BadGzip:
            // A gzip member header followed by bytes that are no deflate stream.
            damaged = SizedFrame(1, {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0xff, 0xff});
            break;
        case SocketFault::SubMessageOverrun:
            damaged = SizedFrame(0, Written([](net::ByteBuffer& out) {
                                     out.WriteInt(1);
                                     WriteSubMessage(out, SubMessageLength("Overrun", "xx") + 100, "Overrun", "xx");
                                 }));
            break;
        case SocketFault::TrailingBytes:
            damaged = SizedFrame(0, Written([](net::ByteBuffer& out) {
                                     out.WriteInt(1);
                                     WriteSubMessage(out, SubMessageLength("Trailing", "ok"), "Trailing", "ok");
                                     out.WriteRawBytes(std::array<uint8_t, 3>{0xaa, 0xbb, 0xcc});
                                 }));
            break;
        case SocketFault::SplitFrames:
        case SocketFault::ByteByByte:
        case SocketFault::CloseOnAccept:
            return {};
    }
    net::Message lead = FaultLeadMessage();
    engine::Bytes out = net::EncodeServerFrame(lead.PacketId, {{lead.ReqId, lead.MsgName, lead.Data}}, false);
    out.insert(out.end(), damaged.begin(), damaged.end());
    return out;
}

}  // namespace kelm::tools
