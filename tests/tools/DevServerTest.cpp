/*
 * Runs the development server in-process and talks to it over loopback sockets, covering its game
 * socket, its HTTP side, its reply scripts and its command line. RawClient does bounded blocking
 * reads; Unpack and ParseHttp turn the raw bytes into frames or replies that the tests compare.
 * The fixture owns one server at a time, and Start replaces it. Since the server answers on its
 * own schedule, tests wait on its counters or read with a deadline before they check its state.
 * Tests that loop over cases reset the server at the end of each round.
 */
#include <gtest/gtest.h>

#include <asio.hpp>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/WebRequest.h"
#include "engine/web/WebRequestPump.h"
#include "kelm-devserver/CommandLine.h"
#include "kelm-devserver/DevServer.h"
#include "kelm-devserver/SocketScript.h"
#include "net/ByteBuffer.h"
#include "net/FrameAssembler.h"
#include "net/Frames.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace kelm;
using namespace std::chrono_literals;
using engine::Bytes;
using tools::DevServer;
using tools::DevServerOptions;
using tools::HttpFault;
using tools::SocketFault;
using tools::SocketMode;

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string S(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A blocking loopback client whose every read is bounded by a deadline.
class RawClient {
public:
    explicit RawClient(uint16_t port) : socket_(io_) { socket_.connect({asio::ip::address_v4::loopback(), port}); }

    void Send(const Bytes& bytes) { asio::write(socket_, asio::buffer(bytes)); }
    void Send(const std::string& text) { asio::write(socket_, asio::buffer(text)); }

    // Reads while `more` holds for what arrived so far, until the peer closes or the time is up.
    Bytes ReadWhile(const std::function<bool(const Bytes&)>& more, std::chrono::milliseconds timeout = 5s) {
        // The predicate is asked before every read, so a condition that already holds costs no
        // socket access. Once the peer has closed, later calls return empty at once.
        Bytes got;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!closed_ && more(got)) {
            auto left = deadline - std::chrono::steady_clock::now();
            if (left <= decltype(left)::zero()) break;
            std::array<uint8_t, 8192> buf;
            bool done = false;
            asio::error_code ec;
            size_t n = 0;
            socket_.async_read_some(asio::buffer(buf), [&](asio::error_code e, size_t k) {
                ec = e;
                n = k;
                done = true;
            });
            // An io_context that ran out of work stays stopped, so without this the next run_for
            // would return immediately and the read would look timed out.
            io_.restart();
            io_.run_for(left);
            bool timedOut = !done;
            if (timedOut) {
                // The pending handler refers to buf, ec, n and done on this stack frame.
                // Cancelling and running the context once more makes it finish before those go out
                // of scope.
                socket_.cancel();
                io_.restart();
                io_.run();
            }
            // Done even after a timeout, because the read may have completed just before the
            // cancel; n is zero otherwise.
            got.insert(got.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
            if (n > 0) ++reads_;
            // operation_aborted comes from the cancel above and says nothing about the peer. Other
            // errors, end of stream and reset alike, count as closed.
            if (ec && ec != asio::error::operation_aborted) {
                closed_ = true;
                error_ = ec;
            }
            if (timedOut) break;
        }
        return got;
    }
    // Can return more than `count`, since one read takes up to 8192 bytes, or fewer on a timeout
    // or close. Comparing the whole result therefore also catches extra bytes that came along.
    Bytes Read(size_t count, std::chrono::milliseconds timeout = 5s) {
        return ReadWhile([count](const Bytes& b) { return b.size() < count; }, timeout);
    }
    // Also returns when the time is up, so a caller that needs the connection to have ended must
    // check closed() afterwards.
    Bytes ReadToEnd(std::chrono::milliseconds timeout = 5s) {
        return ReadWhile([](const Bytes&) { return true; }, timeout);
    }

    bool closed() const { return closed_; }
    asio::error_code error() const { return error_; }
    // Counts the reads that brought data, which lets a test tell one delivery from several.
    size_t reads() const { return reads_; }

private:
    // Declared before socket_, which is constructed from it and must be destroyed first.
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    bool closed_ = false;
    asio::error_code error_;
    size_t reads_ = 0;
};

// Server frames read and unpacked by the framework's own code.
struct Received {
    std::vector<Bytes> frames;  // each without its length field
    std::vector<net::Message> messages;
};

// Starts with an empty assembler, so `bytes` must begin at a frame boundary. A frame still missing
// its tail adds nothing to the result, and a damaged one makes the assembler throw.
Received Unpack(const Bytes& bytes) {
    Received r;
    net::FrameAssembler assembler;
    assembler.Append(bytes.data(), bytes.size(), [&](const uint8_t* f, size_t n) {
        r.frames.emplace_back(f, f + n);
        net::UnpackServerFrame(f, n, [&](net::Message&& m) { r.messages.push_back(std::move(m)); });
    });
    return r;
}

// Unpacks everything received so far after each read, until at least `frames` whole frames are
// there. On a timeout it returns fewer, so callers compare the counts or messages themselves.
Received ReadFrames(RawClient& client, size_t frames, std::chrono::milliseconds timeout = 5s) {
    return Unpack(client.ReadWhile([frames](const Bytes& b) { return Unpack(b).frames.size() < frames; }, timeout));
}

struct MessageRow {
    int32_t packetId;
    std::string name;
    int32_t reqId;
    std::string body;
};

void ExpectMessages(const std::vector<net::Message>& got, const std::vector<MessageRow>& want) {
    // Guards the indexing below. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(got[i].PacketId, want[i].packetId);
        EXPECT_EQ(got[i].MsgName, want[i].name);
        EXPECT_EQ(got[i].ReqId, want[i].reqId);
        EXPECT_EQ(S(got[i].Data), want[i].body);
    }
}

// A status of 0 means that no complete HTTP/1.1 head arrived, which is how a reset connection or a
// partial read shows up.
struct HttpReply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names lower-case
    std::string body;
    bool closed = false;
};

HttpReply ParseHttp(const Bytes& bytes, bool closed) {
    HttpReply r;
    r.closed = closed;
    std::string text = S(bytes);
    size_t end = text.find("\r\n\r\n");
    if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return r;
    // "HTTP/1.1 " is nine characters long, so the three digits of the code start at index 9.
    r.status = std::stoi(text.substr(9, 3));
    size_t at = text.find("\r\n") + 2;
    // `end` is where the last header line stops. With no headers at all, `at` begins two past it
    // and the loop is skipped.
    while (at < end) {
        size_t eol = text.find("\r\n", at);
        std::string line = text.substr(at, eol - at);
        size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Skips the colon and the one space after it, so "Content-Length: 10" gives "10". A
        // repeated header keeps its last value.
        r.headers[name] = line.substr(colon + 2);
        at = eol + 2;
    }
    r.body = text.substr(end + 4);
    return r;
}

HttpReply Http(uint16_t port, const std::string& request) {
    RawClient client(port);
    client.Send(request);
    // Each request uses its own connection and reads until the server closes it. A server that
    // kept it open would cost the full five seconds and leave `closed` false.
    Bytes bytes = client.ReadToEnd();
    return ParseHttp(bytes, client.closed());
}

std::string Get(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

std::string Post(const std::string& target, const std::string& type, const std::string& body) {
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class DevServerTest : public ::testing::Test {
protected:
    // A started server; a failure to start fails the test.
    DevServer& Start(DevServerOptions options = {}) {
        server = std::make_unique<DevServer>(std::move(options));
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT needs a void function and this one returns a
        // reference. The test therefore carries on after a failed start.
        EXPECT_TRUE(server->Start(&error)) << error;
        return *server;
    }

    // Declared before server, so the server is destroyed while the log capture still exists.
    test::LogCapture logs;
    std::unique_ptr<DevServer> server;
};

// ---- Game socket ----

TEST_F(DevServerTest, EchoAnswersEachClientMessageWithOneFrame) {
    struct Case {
        int32_t packetId;
        bool gzip;
    };
    for (Case c : {Case{1, false}, Case{42, true}}) {
        SCOPED_TRACE("packet id " + std::to_string(c.packetId));
        DevServerOptions o;
        o.echoPacketId = c.packetId;
        o.echoGzip = c.gzip;
        DevServer& s = Start(o);
        RawClient client(s.SocketPort());
        Bytes login = net::EncodeClientFrame(B("abc"), "Login", 7);
        Bytes ping = net::EncodeClientFrame({}, "Ping", -8);
        // Two frames and a piece of a third in one write, the rest of it in another.
        Bytes first = login;
        first.insert(first.end(), ping.begin(), ping.end());
        Bytes third = net::EncodeClientFrame(B("z"), "Last", 9);
        // Three bytes are less than the four-byte length field, so the server has to hold a
        // partial length until the next write arrives.
        first.insert(first.end(), third.begin(), third.begin() + 3);
        client.Send(first);
        client.Send(Bytes(third.begin() + 3, third.end()));

        Received r = ReadFrames(client, 3);
        ExpectMessages(r.messages,
                       {{c.packetId, "Login", 7, "abc"}, {c.packetId, "Ping", -8, ""}, {c.packetId, "Last", 9, "z"}});
        ASSERT_EQ(r.frames.size(), 3u);
        // Unpack drops the length field, which leaves the gzip flag as the first byte.
        EXPECT_EQ(r.frames[0][0], c.gzip ? 1 : 0);
        // Only the plain frame is compared byte for byte; the compressed one is judged by its flag
        // and its unpacked messages. The offset of 4 drops the length field that EncodeServerFrame
        // adds.
        if (!c.gzip) {
            Bytes want = net::EncodeServerFrame(c.packetId, {{7, "Login", B("abc")}}, false);
            EXPECT_EQ(Bytes(r.frames[0].begin(), r.frames[0].end()), Bytes(want.begin() + 4, want.end()));
        }
        ASSERT_TRUE(s.WaitForMessages(3, 5s));
        // Client frames carry no packet id, so the recorded messages show 0 there even though the
        // echo went out under c.packetId.
        ExpectMessages(s.ReceivedMessages(), {{0, "Login", 7, "abc"}, {0, "Ping", -8, ""}, {0, "Last", 9, "z"}});
        server.reset();
    }
}

TEST_F(DevServerTest, BadClientFrameClosesTheConnection) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Lengths are big-endian int32: ff ff ff ff is -1 and 01 00 00 01 is 16777217. A client frame
    // starts with a four-byte request id and a two-byte name length, so a length of 3 cannot hold
    // them. A length of 7 leaves one byte for a name that claims nine.
    for (const Case& c : {Case{"negative length", {0xff, 0xff, 0xff, 0xff, 0, 0}},
                          Case{"oversized length", {0x01, 0x00, 0x00, 0x01, 0, 0}},
                          Case{"shorter than its fixed fields", {0, 0, 0, 3, 0, 0, 0}},
                          Case{"name overrunning the frame", {0, 0, 0, 7, 0, 0, 0, 1, 0, 9, 'x'}}}) {
        SCOPED_TRACE(c.what);
        DevServer& s = Start();
        RawClient client(s.SocketPort());
        client.Send(c.bytes);
        // An empty result alone could be a mere timeout; together with closed() it shows that the
        // server hung up without replying.
        EXPECT_TRUE(client.ReadToEnd().empty());
        EXPECT_TRUE(client.closed());
        EXPECT_TRUE(s.ReceivedMessages().empty());
        EXPECT_TRUE(logs.Contains("devserver: bad client frame, closing the connection"));
        server.reset();
        // Otherwise the next round could find this round's log line and pass without one of its
        // own.
        logs.Clear();
    }
}

// Each msg line gives a name, a request id and a body. "=" repeats the client's message name,
// "req" its request id and "echo" its body, while "-" is an empty body. The raw bytes form a whole
// server frame: length 5, gzip flag 0, packet id 3 and no messages.
constexpr const char* kScript = R"(# replies of a tiny game
connect
  frame 100 gzip
    msg Welcome 0 text:hello there
    msg Notice 5 hex:01 02 ff

on Login
  frame 7
    msg = req echo
    msg LoginExtra -1 -
  raw 00 00 00 05 00 00 00 00 03

on Quit
  frame 8
    msg Bye req text:bye
  close
  frame 9
    msg Never 0 -

on *
  frame 2
    msg Unknown req echo
)";

TEST_F(DevServerTest, ScriptRulesAnswerConnectAndMessages) {
    test::TempDir dir;
    dir.Write("rules.txt", kScript);
    DevServerOptions o;
    o.socketMode = SocketMode::Script;
    o.scriptFile = dir / "rules.txt";
    DevServer& s = Start(o);
    RawClient client(s.SocketPort());

    // Connect: one gzip frame with two sub-messages under one packet id.
    Received hello = ReadFrames(client, 1);
    ASSERT_EQ(hello.frames.size(), 1u);
    EXPECT_EQ(hello.frames[0][0], 1);
    // The expected strings are built from literals, which end at the first zero byte, so the hex
    // body in the script holds none.
    ExpectMessages(hello.messages, {{100, "Welcome", 0, "hello there"}, {100, "Notice", 5, "\x01\x02\xff"}});

    // A named rule: the client's name, request id and body, then a raw frame with no message.
    client.Send(net::EncodeClientFrame(B("pw"), "Login", 11));
    Received login = ReadFrames(client, 2);
    ExpectMessages(login.messages, {{7, "Login", 11, "pw"}, {7, "LoginExtra", -1, ""}});
    ASSERT_EQ(login.frames.size(), 2u);
    // The raw line's own length field, 00 00 00 05, is consumed by the assembler, leaving the flag
    // and the packet id.
    EXPECT_EQ(login.frames[1], (Bytes{0, 0, 0, 0, 3}));

    // No rule of its own: the "*" rule.
    client.Send(net::EncodeClientFrame(B("zz"), "Other", 4));
    ExpectMessages(ReadFrames(client, 1).messages, {{2, "Unknown", 4, "zz"}});

    // close ends the rule: what follows it is never sent.
    client.Send(net::EncodeClientFrame({}, "Quit", 6));
    // Reads up to the close rather than for one frame, so a frame 9 sent by mistake would appear
    // here as an extra message.
    Received bye = Unpack(client.ReadToEnd());
    ExpectMessages(bye.messages, {{8, "Bye", 6, "bye"}});
    EXPECT_TRUE(client.closed());
}

TEST(SocketScriptTest, MessagesWithoutARuleGetNoReply) {
    std::string error;
    auto script = tools::SocketScript::Parse("on A\nframe 1\nmsg B 0 -\n", &error);
    ASSERT_TRUE(script) << error;
    EXPECT_FALSE(script->HasConnectRule());
    // With no connect rule the reply is simply empty, so a caller need not ask HasConnectRule
    // first. The same holds for a message that no rule names when there is no "*" rule.
    EXPECT_TRUE(script->OnConnect().writes.empty());
    EXPECT_TRUE(script->OnMessage(net::Message(0, "Z", 1, {})).writes.empty());
    EXPECT_EQ(script->OnMessage(net::Message(0, "A", 1, {})).writes.size(), 1u);
}

TEST(SocketScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"frame 1\n", "script:1: \"frame\" before any connect or on line"},
             Case{"on A\n  msg X 0 -\n", "script:2: msg outside a frame"},
             Case{"on A\nframe x\n", "script:2: frame needs an int32 packet id"},
             Case{"on A\nframe 2147483648\n", "script:2: frame needs an int32 packet id"},
             Case{"on A\nframe 1 zip\n", "script:2: frame PACKETID [gzip]"},
             Case{"on A\nframe 1\nmsg X abc -\n", "script:3: request id is neither"},
             Case{"on A\nframe 1\nmsg X 0\n", "script:3: msg needs NAME REQID BODY"},
             Case{"on A\nframe 1\nmsg X 0 body\n", "script:3: body must be"},
             Case{"on A\nframe 1\nmsg X 0 hex:0g\n", "script:3: bad hex body"},
             Case{"on A\n\n# again\non A\n", "script:4: a second rule for A"},
             Case{"connect\nconnect\n", "script:2: a second rule"},
             Case{"on\n", "script:1: on needs one message name"},
             Case{"on A\nraw 123\n", "script:2: raw needs hex bytes"},
             Case{"on A\nfrobnicate\n", "script:2: unknown word \"frobnicate\""},
         }) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(tools::SocketScript::Parse(c.text, &error));
        // A prefix match: rfind with position 0 can match only at the start, so the expected texts
        // may leave out the tail of a message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST_F(DevServerTest, ScriptModeWithoutAReadableScriptDoesNotStart) {
    DevServerOptions o;
    o.socketMode = SocketMode::Script;
    o.scriptFile = "/nonexistent/rules.txt";
    // Built directly, because the fixture's Start treats a failed start as a test failure.
    DevServer s(o);
    std::string error;
    EXPECT_FALSE(s.Start(&error));
    EXPECT_NE(error.find("/nonexistent/rules.txt"), std::string::npos);
    EXPECT_FALSE(s.Running());
}

TEST_F(DevServerTest, DamagedFrameFaultsSendASoundFrameThenTheDamage) {
    struct Case {
        SocketFault fault;
        // Checks the damaged frame (length field included) after the sound one.
        std::function<void(const Bytes&)> check;
        // Sound sub-messages ahead of the damage inside the damaged frame.
        std::vector<MessageRow> before = {};
    };
    // The checks read fixed offsets: length at 0, gzip flag at 4, packet id at 5 and the first
    // sub-message's length at 9, with its content from 13. In a gzip frame the compressed data
    // starts right after the flag, so 1f 8b, the gzip magic, sits at 5. The overrun claims more
    // than the bytes left after 13; the trailing case claims three fewer.
    const std::vector<Case> cases = {
        {SocketFault::OversizedLength,
         [](const Bytes& d) { EXPECT_EQ(net::LoadInt32(d.data()), net::kMaxFrameLength + 1); }},
        {SocketFault::NegativeLength, [](const Bytes& d) { EXPECT_EQ(net::LoadInt32(d.data()), -1); }},
        {SocketFault::BadGzip,
         [](const Bytes& d) {
             EXPECT_EQ(net::LoadInt32(d.data()), static_cast<int32_t>(d.size() - 4));
             EXPECT_EQ(d[4], 1);
             EXPECT_EQ(d[5], 0x1f);
             EXPECT_EQ(d[6], 0x8b);
         }},
        {SocketFault::SubMessageOverrun,
         [](const Bytes& d) {
             EXPECT_EQ(net::LoadInt32(d.data()), static_cast<int32_t>(d.size() - 4));
             EXPECT_GT(net::LoadInt32(d.data() + 9), static_cast<int32_t>(d.size() - 13));
         }},
        {SocketFault::TrailingBytes,
         [](const Bytes& d) {
             EXPECT_EQ(net::LoadInt32(d.data()), static_cast<int32_t>(d.size() - 4));
             EXPECT_EQ(net::LoadInt32(d.data() + 9), static_cast<int32_t>(d.size() - 13 - 3));
         },
         {{1, "Trailing", 0, "ok"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tools::SocketFaultName(c.fault));
        DevServerOptions o;
        o.socketMode = SocketMode::Misbehave;
        o.fault = c.fault;
        DevServer& s = Start(o);
        RawClient client(s.SocketPort());
        Bytes sent = DevServer::FaultBytes(c.fault);
        Bytes got = client.Read(sent.size());
        EXPECT_EQ(got, sent);
        EXPECT_FALSE(client.closed());

        // The framework's reader takes the sound frame, then refuses the damage.
        net::Message lead = DevServer::FaultLeadMessage();
        std::vector<net::Message> messages;
        net::FrameAssembler assembler;
        // Messages handed over before the throw stay in the vector. This shows that damage later
        // in the stream does not take back what was already delivered.
        EXPECT_THROW(assembler.Append(got.data(), got.size(),
                                      [&](const uint8_t* f, size_t n) {
                                          net::UnpackServerFrame(
                                              f, n, [&](net::Message&& m) { messages.push_back(std::move(m)); });
                                      }),
                     net::FrameError);
        std::vector<MessageRow> want = {{lead.PacketId, lead.MsgName, lead.ReqId, S(lead.Data)}};
        want.insert(want.end(), c.before.begin(), c.before.end());
        ExpectMessages(messages, want);
        // Encoded again only to learn the lead frame's length, which is where the damaged frame
        // starts. The ASSERT makes sure that some bytes follow it before the check reads them.
        Bytes leadFrame = net::EncodeServerFrame(lead.PacketId, {{lead.ReqId, lead.MsgName, lead.Data}}, false);
        ASSERT_GT(got.size(), leadFrame.size());
        c.check(Bytes(got.begin() + static_cast<std::ptrdiff_t>(leadFrame.size()), got.end()));
        server.reset();
    }
}

TEST_F(DevServerTest, SplitFaultsDeliverTheEchoInSeveralWrites) {
    for (SocketFault fault : {SocketFault::SplitFrames, SocketFault::ByteByByte}) {
        SCOPED_TRACE(tools::SocketFaultName(fault));
        DevServerOptions o;
        o.socketMode = SocketMode::Misbehave;
        o.fault = fault;
        o.pieceDelay = fault == SocketFault::ByteByByte ? 3ms : 20ms;
        DevServer& s = Start(o);
        // These faults have no fixed bytes, because what is sent depends on the client's message.
        // The expected echo is therefore encoded below.
        EXPECT_TRUE(DevServer::FaultBytes(fault).empty());
        RawClient client(s.SocketPort());
        client.Send(net::EncodeClientFrame(B("body"), "Split", 3));
        Bytes want = net::EncodeServerFrame(1, {{3, "Split", B("body")}}, false);
        EXPECT_EQ(client.Read(want.size()), want);
        // The whole reply would fit into one 8192-byte read, so needing more than one shows that
        // it came in pieces.
        EXPECT_GT(client.reads(), 1u);
        server.reset();
    }
}

TEST_F(DevServerTest, CloseOnAcceptSendsNothing) {
    DevServerOptions o;
    o.socketMode = SocketMode::Misbehave;
    o.fault = SocketFault::CloseOnAccept;
    DevServer& s = Start(o);
    RawClient client(s.SocketPort());
    EXPECT_TRUE(client.ReadToEnd().empty());
    EXPECT_TRUE(client.closed());
    // Accepted counts connections ever taken, including this one that was closed at once; open
    // counts only those still alive.
    EXPECT_EQ(s.AcceptedConnections(), 1u);
    EXPECT_EQ(s.OpenConnections(), 0u);
}

TEST_F(DevServerTest, SendToAllAndCloseConnectionsReachEveryClient) {
    DevServer& s = Start();
    RawClient a(s.SocketPort()), b(s.SocketPort());
    {
        // A client that goes away is no longer counted open.
        RawClient gone(s.SocketPort());
        // connect() can succeed while the connection still sits in the listen backlog. Without
        // this wait, the third client could leave before the server had counted it.
        ASSERT_TRUE(s.WaitForAccepted(3, 5s));
    }
    // The server notices a departed client only some time later, so the test waits for the count
    // to settle at two before it sends.
    ASSERT_TRUE(s.WaitForOpen(2, 5s));
    Bytes push = net::EncodeServerFrame(5, {{0, "Push", B("x")}}, false);
    s.SendToAll(push);
    EXPECT_EQ(a.Read(push.size()), push);
    EXPECT_EQ(b.Read(push.size()), push);
    s.CloseConnections();
    a.ReadToEnd();
    b.ReadToEnd();
    EXPECT_TRUE(a.closed());
    EXPECT_TRUE(b.closed());
    EXPECT_EQ(s.OpenConnections(), 0u);
    // Still three: the client that left early stays in the total.
    EXPECT_EQ(s.AcceptedConnections(), 3u);
}

// ---- HTTP ----

class DevServerHttpTest : public DevServerTest {
protected:
    void SetUp() override {
        dir.Write("root/a.txt", "alpha");
        dir.Write("root/digits.bin", "0123456789");
        dir.Write("root/sub/b.json", "{}");
        // Lies beside the root, so a path that escaped would find a real file and return its text
        // instead of a 404 that hides the mistake.
        dir.Write("secret.txt", "outside the root");
        DevServerOptions o;
        o.httpRoot = dir / "root";
        Start(o);
    }
    uint16_t port() const { return server->HttpPort(); }

    test::TempDir dir;
};

TEST_F(DevServerHttpTest, GetServesFilesOnlyInsideTheRoot) {
    struct Case {
        std::string target;
        int status;
        std::string body;
    };
    // Escapes are decoded before the path is judged: %2e%2e counts as "..", and %2f and %5c count
    // as separators. A ".." is refused even where the result would stay inside the root, as in
    // /sub/../a.txt, while "." is accepted. Folders get a 404 rather than a listing, and the query
    // string plays no part in finding the file.
    for (const Case& c : {
             Case{"/a.txt", 200, "alpha"},
             Case{"/a.txt?v=1", 200, "alpha"},
             Case{"/sub/b.json", 200, "{}"},
             Case{"/sub/./b.json", 200, "{}"},
             Case{"/missing.txt", 404, "not found"},
             Case{"/", 404, "not found"},
             Case{"/sub", 404, "not found"},
             Case{"/../secret.txt", 403, "forbidden"},
             Case{"/sub/../a.txt", 403, "forbidden"},
             Case{"/%2e%2e/secret.txt", 403, "forbidden"},
             Case{"/sub/..%2f..%2fsecret.txt", 403, "forbidden"},
             Case{"/sub%5c..%5c..%5csecret.txt", 403, "forbidden"},
             Case{"//etc/passwd", 403, "forbidden"},
             Case{"/%00a.txt", 403, "forbidden"},
             Case{"/%zz", 400, "bad percent escape in the target"},
         }) {
        SCOPED_TRACE(c.target);
        HttpReply r = Http(port(), Get(c.target));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        // A missing header reads as an empty string through operator[], so its absence fails this
        // comparison too.
        EXPECT_EQ(r.headers["content-length"], std::to_string(c.body.size()));
        EXPECT_TRUE(r.closed);
    }
    EXPECT_EQ(Http(port(), Get("/sub/b.json")).headers["content-type"], "application/json");
    EXPECT_TRUE(logs.Contains("devserver: refused a path outside the root: /../secret.txt"));
}

TEST_F(DevServerHttpTest, PostEchoSendsBackTheBodyAndItsContentType) {
    HttpReply r = Http(port(), Post("/echo", "application/x-www-form-urlencoded", "a=1&b=2"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "a=1&b=2");
    EXPECT_EQ(r.headers["x-request-content-type"], "application/x-www-form-urlencoded");

    // Only /echo takes a POST here, even though the request itself is well formed; a PUT is
    // refused by its method, whatever the path.
    EXPECT_EQ(Http(port(), Post("/login", "application/json", "{}")).status, 404);
    EXPECT_EQ(Http(port(), "PUT /echo HTTP/1.1\r\nContent-Length: 0\r\n\r\n").status, 405);

    // Refused requests are recorded as well, so the 404 and the 405 count towards the three. They
    // are kept in order of arrival, which the indexes below rely on.
    ASSERT_TRUE(server->WaitForHttpRequests(3, 5s));
    auto requests = server->HttpRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/echo");
    EXPECT_EQ(requests[0].body, "a=1&b=2");
    // Found by its lower-case name although the client sent "Content-Type".
    EXPECT_EQ(requests[0].Header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[2].method, "PUT");
}

TEST_F(DevServerHttpTest, PostWithExpectContinueGetsTheGoAheadFirst) {
    RawClient client(port());
    client.Send("POST /echo HTTP/1.1\r\nContent-Type: text/plain\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n");
    std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
    // The body is held back until the 25-byte interim response has come. A server that waited for
    // the body first would let this read time out and fail the comparison.
    EXPECT_EQ(S(client.Read(interim.size())), interim);
    client.Send("hello");
    HttpReply r = ParseHttp(client.ReadToEnd(), client.closed());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
}

TEST_F(DevServerHttpTest, MalformedRequestsGetAnErrorStatus) {
    struct Case {
        std::string request;
        int status;
    };
    // The oversized length is refused from the header alone, since no body is ever sent. "1x" must
    // fail as a whole and not be read as 1. The last request has a head of more than 70000 bytes.
    for (const Case& c : {
             Case{"NONSENSE\r\n\r\n", 400},
             Case{"GET /a.txt SPDY/3\r\n\r\n", 400},
             Case{"POST /echo HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", 413},
             Case{"POST /echo HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", 400},
             Case{"POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
             Case{"GET /" + std::string(70000, 'a') + " HTTP/1.1\r\n\r\n", 431},
         }) {
        // Cut to 40 characters so that the very long request does not flood a failure message.
        SCOPED_TRACE(c.request.substr(0, 40));
        EXPECT_EQ(Http(port(), c.request).status, c.status);
    }
}

TEST_F(DevServerHttpTest, FaultsBreakTheResponseAsAsked) {
    // Cut off: half the promised body, then the connection closes.
    server->SetHttpFault(HttpFault::CutOff);
    HttpReply cut = Http(port(), Get("/digits.bin"));
    EXPECT_EQ(cut.status, 200);
    EXPECT_EQ(cut.headers["content-length"], "10");
    // Half of the ten-byte file, while Content-Length still promises all ten; that mismatch is how
    // a client can tell the body was cut.
    EXPECT_EQ(cut.body, "01234");
    EXPECT_TRUE(cut.closed);

    // Reset: no response at all.
    server->SetHttpFault(HttpFault::Reset);
    HttpReply reset = Http(port(), Get("/digits.bin"));
    // Zero is ParseHttp's answer when no response head was found.
    EXPECT_EQ(reset.status, 0);
    EXPECT_TRUE(reset.closed);

    // Fixed status, only below the prefix.
    for (auto [fault, status] : {std::pair{HttpFault::Status404, 404}, std::pair{HttpFault::Status500, 500}}) {
        // A POST to /sub/x would normally get a 404, so the round with 500 is the one that shows
        // the fault taking over from the usual routing. /a.txt lies outside the prefix and is
        // served as before.
        server->SetHttpFault(fault, "/sub/");
        EXPECT_EQ(Http(port(), Get("/sub/b.json")).status, status);
        EXPECT_EQ(Http(port(), Post("/sub/x", "text/plain", "b")).status, status);
        EXPECT_EQ(Http(port(), Get("/a.txt")).status, 200);
    }

    // Stall: half the body, then nothing while the connection stays open.
    server->SetHttpFault(HttpFault::Stall);
    RawClient stalled(port());
    stalled.Send(Get("/digits.bin"));
    // Parses the reply anew after each read. Until the head is complete the body is empty, so
    // reading goes on until five body bytes are there.
    Bytes head = stalled.ReadWhile([](const Bytes& b) { return ParseHttp(b, false).body.size() < 5; });
    HttpReply part = ParseHttp(head, false);
    EXPECT_EQ(part.headers["content-length"], "10");
    EXPECT_EQ(part.body, "01234");
    // A short limit is enough to observe silence. An empty read with the connection still open is
    // what sets a stall apart from a cut-off.
    EXPECT_TRUE(stalled.ReadToEnd(300ms).empty());
    EXPECT_FALSE(stalled.closed());

    // Stop closes the stalled connection too.
    server->Stop();
    stalled.ReadToEnd();
    EXPECT_TRUE(stalled.closed());
}

// The engine's own HTTP client, with bodies large enough to take several writes and
// curl's "Expect: 100-continue".
TEST_F(DevServerHttpTest, TheEngineWebRequestGetsAndPosts) {
    std::string big(300 * 1024, 'x');
    // Changes every 97th byte to a letter that depends on its position, such as 'a' at 0 and 't'
    // at 97. Pieces that were lost or swapped would then show up in the comparison, which a
    // uniform body could hide.
    for (size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>('a' + i % 26);
    dir.Write("root/big.bin", big);
    auto run = [](std::shared_ptr<engine::WebRequest> request) {
        request->SetTimeout(10);
        request->Send();
        // The loop keeps a limit of its own, so a request that never finishes fails the check
        // below instead of hanging the test.
        auto deadline = std::chrono::steady_clock::now() + 15s;
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
            engine::WebRequestPump::Poll();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(request->isDone());
        return request;
    };
    auto get = run(engine::WebRequest::Get(server->HttpUrl("/big.bin")));
    EXPECT_EQ(get->result(), engine::WebRequest::Result::Success) << get->error();
    EXPECT_EQ(get->text(), big);

    std::string body(2 * 1024 * 1024, 'p');
    auto post = run(engine::WebRequest::Post(server->HttpUrl("/echo"), B(body), "application/json"));
    EXPECT_EQ(post->result(), engine::WebRequest::Result::Success) << post->error();
    EXPECT_EQ(post->text(), body);
    EXPECT_EQ(post->GetResponseHeader(tools::kEchoContentTypeHeader), "application/json");

    server->SetHttpFault(HttpFault::CutOff);
    auto cut = run(engine::WebRequest::Get(server->HttpUrl("/big.bin")));
    // The status line and the first half of the body arrive intact, so the client must notice the
    // shortfall against the promised length to report a failure.
    EXPECT_NE(cut->result(), engine::WebRequest::Result::Success);
    EXPECT_FALSE(cut->error().empty());
}

// ---- Lifecycle and command line ----

TEST_F(DevServerTest, StopClosesOpenConnectionsAndAServerStartsOnce) {
    DevServer& s = Start();
    RawClient client(s.SocketPort());
    // Makes sure the server holds the connection before Stop, so that closing it really is Stop's
    // work.
    ASSERT_TRUE(s.WaitForAccepted(1, 5s));
    std::string error;
    // A refused second Start must leave the running server alone, hence the Running check after
    // it.
    EXPECT_FALSE(s.Start(&error));
    EXPECT_EQ(error, "the server was started before");
    EXPECT_TRUE(s.Running());
    s.Stop();
    // Stopping twice has to be harmless, since a server may be stopped explicitly and then again
    // during cleanup.
    s.Stop();
    EXPECT_FALSE(s.Running());
    client.ReadToEnd();
    EXPECT_TRUE(client.closed());
    EXPECT_EQ(s.OpenConnections(), 0u);
}

TEST_F(DevServerTest, APortInUseFailsTheStart) {
    DevServer& first = Start();
    DevServerOptions o;
    // Asks for the port that the first server is holding. The second server is a local object
    // because its start is meant to fail.
    o.socketPort = first.SocketPort();
    DevServer second(o);
    std::string error;
    EXPECT_FALSE(second.Start(&error));
    EXPECT_NE(error.find("cannot listen for socket on 127.0.0.1:" + std::to_string(first.SocketPort())),
              std::string::npos)
        << error;
}

TEST(DevServerCommandLineTest, ParsesEveryOption) {
    test::TempDir dir;
    std::string error;
    // A value may begin with a dash, as in -3, because the option before it takes the next
    // argument as it stands. --gzip takes none. The folder given to --http-root has to exist, so a
    // TempDir supplies it, and the text after the colon in stall:/Bundles/ becomes the path
    // prefix.
    auto cl = tools::CommandLine::Parse(
        {"--port", "4000", "--http-port", "4001", "--socket-mode", "misbehave:badgzip", "--packet-id", "-3", "--gzip",
         "--piece-delay", "7", "--http-root", dir.path(), "--http-fault", "stall:/Bundles/", "--seconds", "2.5"},
        &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->options.socketPort, 4000);
    EXPECT_EQ(cl->options.httpPort, 4001);
    EXPECT_EQ(cl->options.socketMode, SocketMode::Misbehave);
    EXPECT_EQ(cl->options.fault, SocketFault::BadGzip);
    EXPECT_EQ(cl->options.echoPacketId, -3);
    EXPECT_TRUE(cl->options.echoGzip);
    EXPECT_EQ(cl->options.pieceDelay, 7ms);
    EXPECT_EQ(cl->options.httpRoot, dir.path());
    EXPECT_EQ(cl->options.httpFault, HttpFault::Stall);
    EXPECT_EQ(cl->options.httpFaultPrefix, "/Bundles/");
    EXPECT_DOUBLE_EQ(cl->seconds, 2.5);

    // The part after "script:" is kept as a file name without being opened, so rules.txt need not
    // exist at this stage.
    auto script = tools::CommandLine::Parse({"--socket-mode", "script:rules.txt"}, &error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->options.socketMode, SocketMode::Script);
    EXPECT_EQ(script->options.scriptFile, "rules.txt");
}

TEST(DevServerCommandLineTest, RefusesBadArguments) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // 65536 is one more than the largest port. "nan" needs a case of its own, since comparisons
    // such as x <= 0 are false for it and would let it pass. "script:" is refused because no file
    // name follows the colon.
    for (const Case& c : {
             Case{{"--port"}, "--port needs a value"},
             Case{{"--port", "65536"}, "bad port: 65536"},
             Case{{"--port", "-1"}, "bad port: -1"},
             Case{{"--socket-mode", "shout"}, "bad socket mode: shout"},
             Case{{"--socket-mode", "script:"}, "bad socket mode: script:"},
             Case{{"--socket-mode", "misbehave:loud"}, "unknown socket fault: loud"},
             Case{{"--http-fault", "slow"}, "unknown HTTP fault: slow"},
             Case{{"--http-root", "/nonexistent/folder"}, "not a folder: /nonexistent/folder"},
             Case{{"--seconds", "0"}, "bad seconds: 0"},
             Case{{"--seconds", "nan"}, "bad seconds: nan"},
             Case{{"--piece-delay", "70000"}, "piece delay above 60000 ms: 70000"},
             Case{{"--frobnicate", "1"}, "unknown argument --frobnicate"},
             Case{{"stray"}, "unknown argument stray"},
         }) {
        SCOPED_TRACE(c.args[0]);
        std::string error;
        EXPECT_FALSE(tools::CommandLine::Parse(c.args, &error));
        // The whole message is compared here, not just its start as in the script tests, so a
        // change of wording has to be made in both places.
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
