#pragma once
// kelm-devserver's in-process API, shared by the command line and the tests: a game-socket
// server and an HTTP server on 127.0.0.1, both served by one I/O thread of the server's own.
//
//   tools::DevServerOptions o;            // echo mode, ports picked by the OS
//   o.httpRoot = folder;
//   tools::DevServer server(o);
//   std::string error;
//   if (!server.Start(&error)) ...;
//   connect to 127.0.0.1:server.SocketPort(), GET server.HttpUrl("/version.txt") ...
//   server.WaitForMessages(1, std::chrono::seconds(5));
//   server.ReceivedMessages()[0].MsgName ...
//
// Game socket: client frames (L, reqId, name, body) are read and recorded, then answered
// by the mode: echo (one server frame per message under echoPacketId), script (rules from a
// file, see SocketScript.h and docs/devserver.md) or misbehave (one fault per server, see
// SocketFault). HTTP: GET serves files below httpRoot, POST /echo sends the request body
// back, every response closes its connection; HttpFault breaks responses on purpose.
//
// A DevServer starts once; Stop (also run by the destructor) closes every socket and joins
// the I/O thread. All other members are safe from any thread, not from the server's own
// callbacks.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/ByteStream.h"
#include "net/Message.h"

namespace kelm::tools {

enum class SocketMode { Echo, Script, Misbehave };

// The ways a misbehaving server breaks the protocol. The damaged-frame faults send, right
// after accept and in one write, a sound frame (FaultLeadMessage) followed by the damaged
// bytes (FaultBytes gives both), then keep the connection open for the client to close.
enum class SocketFault {
    SplitFrames,        // echo, each reply frame in 4 writes, pieceDelay apart
    ByteByByte,         // echo, each reply byte in its own write, pieceDelay apart
    OversizedLength,    // a frame length of kMaxFrameLength + 1
    BadGzip,            // flag 1 over bytes that are no gzip member
    SubMessageOverrun,  // a sub-message count running past the end of the payload
    TrailingBytes,      // 3 bytes after the last sub-message, too few for another
    NegativeLength,     // a frame length of -1
    CloseOnAccept,      // the connection is closed at once, nothing sent
};

enum class HttpFault {
    None,
    Stall,      // headers (full Content-Length) and half the body, then nothing until closed
    CutOff,     // headers and half the body, then the connection closes
    Reset,      // the request is read, then the connection is reset (RST), no response
    Status404,  // every response is 404 with a short body
    Status500,  // every response is 500 with a short body
};

// Command-line names: "split", "bytes", "oversized", "badgzip", "overrun", "trailing",
// "negative", "close"; and "none", "stall", "cutoff", "reset", "404", "500".
const char* SocketFaultName(SocketFault fault);
std::optional<SocketFault> ParseSocketFault(std::string_view name);
const char* HttpFaultName(HttpFault fault);
std::optional<HttpFault> ParseHttpFault(std::string_view name);

struct DevServerOptions {
    uint16_t socketPort = 0;  // 0: the OS picks a free port
    uint16_t httpPort = 0;

    SocketMode socketMode = SocketMode::Echo;
    int32_t echoPacketId = 1;                      // packet id of echo replies (echo, split and byte modes)
    bool echoGzip = false;                         // echo replies as gzip-flagged frames
    std::string scriptFile;                        // SocketMode::Script: the rules
    SocketFault fault = SocketFault::SplitFrames;  // SocketMode::Misbehave
    std::chrono::milliseconds pieceDelay{5};       // between the writes of a split frame

    std::string httpRoot;  // folder served to GET; empty serves no files
    HttpFault httpFault = HttpFault::None;
    std::string httpFaultPrefix;  // the fault hits only paths that begin with it; empty: all
};

// One HTTP request as read, recorded before any fault applies.
struct HttpRequestRecord {
    std::string method;
    std::string target;  // as sent, query included
    std::string path;    // target without the query, percent-decoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Case-insensitive; empty when absent.
    std::string Header(std::string_view name) const;
};

// Header of the POST /echo response that carries the request's Content-Type.
inline constexpr const char* kEchoContentTypeHeader = "X-Request-Content-Type";

class DevServer {
public:
    explicit DevServer(DevServerOptions options = {});
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Loads the script (script mode), binds both ports and starts the I/O thread. False
    // with *error (also logged) when a port cannot be bound, the script cannot be read or
    // parsed, or the server was started before.
    bool Start(std::string* error = nullptr);
    // Closes every socket and joins the I/O thread; a second call does nothing.
    void Stop();
    bool Running() const;

    uint16_t SocketPort() const;
    uint16_t HttpPort() const;
    // "http://127.0.0.1:<http port>" + path.
    std::string HttpUrl(const std::string& path) const;

    // Changes the HTTP fault for requests read from now on.
    void SetHttpFault(HttpFault fault, std::string pathPrefix = {});
    // Queues raw bytes on every open game connection (after what is queued there already).
    void SendToAll(engine::Bytes bytes);
    // Closes every open game connection.
    void CloseConnections();

    // Recordings, in arrival order. Received messages carry PacketId 0.
    std::vector<net::Message> ReceivedMessages() const;
    std::vector<HttpRequestRecord> HttpRequests() const;
    size_t AcceptedConnections() const;  // game connections accepted so far
    size_t OpenConnections() const;      // game connections open now
    void ClearRecords();                 // forgets messages and requests, keeps the counts

    // Bounded waits for the recordings to reach a count; false on time-out.
    bool WaitForMessages(size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForHttpRequests(size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForAccepted(size_t count, std::chrono::milliseconds timeout) const;
    // Waits until exactly `count` game connections are open (the server saw the others close).
    bool WaitForOpen(size_t count, std::chrono::milliseconds timeout) const;

    // The sound frame sent before each damaged frame: packet id 1, one sub-message
    // "FaultLead", request id 0, body "before the fault".
    static net::Message FaultLeadMessage();
    // What a damaged-frame fault sends after accept; empty for the other faults.
    static engine::Bytes FaultBytes(SocketFault fault);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace kelm::tools
