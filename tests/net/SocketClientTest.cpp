// The socket client against the dev server on loopback, seen from the Lua module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelm-devserver/DevServer.h"
#include "net/Frames.h"
#include "net/NetworkManager.h"
#include "net/SocketClient.h"
#include "net/support/NetTest.h"
#include "net/support/StalledListener.h"

using namespace kelm;
using engine::Bytes;
using engine::LogLevel;
using net::NetworkManager;
using net::SocketClient;
using tools::DevServer;
using tools::DevServerOptions;
using tools::SocketFault;

namespace {

// Turns text into message bytes one for one, without a terminator.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One sub-message for EncodeServerFrame, which can pack several into a frame under a single packet
// id.
net::SubMessage Sub(int32_t reqId, const std::string& name, const std::string& body) { return {reqId, name, B(body)}; }

// Builds the line the Lua module records for one OnSocket call: Entry(1, "Login", 7, "hello")
// gives "socket 1 Login 7 hello". It must match the module's format exactly, as the tests compare
// whole strings.
std::string Entry(int32_t packetId, const std::string& name, int32_t reqId, const std::string& body) {
    return "socket " + std::to_string(packetId) + " " + name + " " + std::to_string(reqId) + " " + body;
}

// Options for a server that accepts connections but shows the given fault. The pause between
// pieces is only 1 ms, so replies sent byte by byte still finish quickly.
DevServerOptions Misbehaving(SocketFault fault) {
    DevServerOptions o;
    o.socketMode = tools::SocketMode::Misbehave;
    o.fault = fault;
    o.pieceDelay = std::chrono::milliseconds(1);
    return o;
}

// Each test runs a real connection from the client to a DevServer or listener on loopback.
// Received messages and connection events wait in NetworkManager's queues until a stepped frame
// hands them to the Lua module, so the checks on Calls() come after a wait or a few extra steps.
class SocketClientTest : public test::NetTest {};

TEST_F(SocketClientTest, SentMessageIsFramedAndItsEchoReachesOnSocket) {
    DevServer& server = StartServer();
    ASSERT_TRUE(Connect(server));
    EXPECT_TRUE(manager->IsConnected());

    manager->SendMessage(B("hello"), "Login", 7);
    // Two calls: the connect and the echo.
    ASSERT_TRUE(StepUntilCalls(2));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"connect", Entry(1, "Login", 7, "hello")}));
    auto received = server.ReceivedMessages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].MsgName, "Login");
    EXPECT_EQ(received[0].ReqId, 7);
    EXPECT_EQ(received[0].Data, B("hello"));
}

TEST_F(SocketClientTest, SubMessagesOfOneFrameArriveInOneFrameInOrder) {
    for (bool gzip : {false, true}) {
        SCOPED_TRACE(gzip ? "gzip" : "plain");
        DevServer& server = StartServer();
        ASSERT_TRUE(Connect(server));
        // Taken after Connect: the second round connects again and the record goes on growing, so
        // only entries from here on belong to this frame.
        const size_t before = Calls().size();
        server.SendToAll(net::EncodeServerFrame(9, {Sub(1, "A", "a"), Sub(2, "B", "b"), Sub(3, "C", "c")}, gzip));
        // Waits for just one more entry, yet all three are expected below: sub-messages of one
        // frame must be delivered in the same pump.
        ASSERT_TRUE(StepUntilCalls(before + 1));
        auto calls = Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<ptrdiff_t>(before), calls.end()),
                  (std::vector<std::string>{Entry(9, "A", 1, "a"), Entry(9, "B", 2, "b"), Entry(9, "C", 3, "c")}));
    }
}

TEST_F(SocketClientTest, ThousandFramesInOneBurstArriveIntactAndInOrder) {
    DevServer& server = StartServer();
    ASSERT_TRUE(Connect(server));
    Bytes burst;
    std::vector<std::string> expected{"connect"};
    for (int i = 0; i < 1000; ++i) {
        // Bodies of varied length, so frames straddle the 8 KiB receive blocks everywhere.
        std::string body = "m" + std::to_string(i) + std::string(static_cast<size_t>(i % 97) * 13, 'x');
        // Every fifth frame is compressed, so both kinds follow each other in one stream. Bodies
        // vary too: i = 100 gives "m100" and 3 * 13 = 39 times 'x', and the longest filler is 96 *
        // 13 = 1248.
        Bytes frame = net::EncodeServerFrame(i, {Sub(i, "Burst", body)}, i % 5 == 0);
        burst.insert(burst.end(), frame.begin(), frame.end());
        expected.push_back(Entry(i, "Burst", i, body));
    }
    // Sent as a single block, so frame borders have no relation to what one receive returns.
    server.SendToAll(std::move(burst));
    ASSERT_TRUE(StepUntilCalls(expected.size()));
    // Compares the complete list, so a lost, doubled, damaged or swapped frame fails the test.
    EXPECT_EQ(Calls(), expected);
    EXPECT_TRUE(manager->IsConnected());
}

TEST_F(SocketClientTest, RepliesWrittenInPiecesAreReassembled) {
    for (SocketFault fault : {SocketFault::SplitFrames, SocketFault::ByteByByte}) {
        SCOPED_TRACE(tools::SocketFaultName(fault));
        DevServer& server = StartServer(Misbehaving(fault));
        ASSERT_TRUE(Connect(server));
        const size_t before = Calls().size();
        manager->SendMessage(B("first body"), "One", 1);
        // Sent without waiting for the first reply, so the client has to find the border between
        // two replies in the pieces.
        manager->SendMessage(B("second"), "Two", 2);
        ASSERT_TRUE(StepUntilCalls(before + 2));
        auto calls = Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<ptrdiff_t>(before), calls.end()),
                  (std::vector<std::string>{Entry(1, "One", 1, "first body"), Entry(1, "Two", 2, "second")}));
    }
}

TEST_F(SocketClientTest, SendsGoOutWholeAndInOrder) {
    DevServer& server = StartServer();
    ASSERT_TRUE(Connect(server));
    // Large bodies make partial writes: frames written side by side would interleave.
    std::vector<Bytes> bodies;
    // Every fourth body has 300000 bytes, ten in all; the others have 10 + i, from 11 to 49. Each
    // is filled with its own index, so bytes mixed in from another message would show.
    for (int i = 0; i < 40; ++i) bodies.push_back(Bytes(static_cast<size_t>(i % 4 == 0 ? 300000 : 10 + i), uint8_t(i)));
    for (int i = 0; i < 40; ++i) manager->SendMessage(bodies[static_cast<size_t>(i)], "Bulk", i);
    // Waits on the server's side; no frame is stepped here, so the sends must complete without the
    // pump.
    ASSERT_TRUE(server.WaitForMessages(40, std::chrono::seconds(10)));
    auto received = server.ReceivedMessages();
    ASSERT_EQ(received.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(received[static_cast<size_t>(i)].ReqId, i);
        EXPECT_EQ(received[static_cast<size_t>(i)].Data, bodies[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(SocketClientTest, ServerCloseGivesOneDisconnectAndReConnectConnectsAnew) {
    DevServer& server = StartServer();
    ASSERT_TRUE(Connect(server));
    server.CloseConnections();
    // The client notices the server's close by itself and queues the event; a frame is needed to
    // deliver it.
    ASSERT_TRUE(StepUntil([&] { return CountOf("disconnect") == 1; }));
    EXPECT_EQ(log.Count(LogLevel::Warning, "ReceiveCallback"), 1u);
    EXPECT_FALSE(manager->IsConnected());

    // A later close of the same state adds nothing.
    SocketClient::CloseSocket(manager->socket->Current(), true);
    manager->socket->Close(true);
    // Steps before counting, so a second disconnect event would already have reached the module.
    Step();
    Step();
    EXPECT_EQ(CountOf("disconnect"), 1u);

    // Needs no address: the client still knows the host and port of the last ConnectServer.
    manager->ReConnect();
    ASSERT_TRUE(StepUntil([&] { return CountOf("connect") == 2; }));
    EXPECT_TRUE(manager->IsConnected());
    // Connected: the old connection is closed without an event.
    manager->ReConnect();
    ASSERT_TRUE(StepUntil([&] { return CountOf("connect") == 3; }));
    EXPECT_TRUE(server.WaitForAccepted(3, std::chrono::seconds(5)));
    EXPECT_EQ(CountOf("disconnect"), 1u);
    // Of the three accepted connections only the newest may stay open.
    EXPECT_TRUE(StepUntil([&] { return server.OpenConnections() == 1; }));
}

TEST_F(SocketClientTest, CloseWhileConnectedGivesExactlyOneDisconnect) {
    DevServer& server = StartServer();
    ASSERT_TRUE(Connect(server));
    NetworkManager::AddConnEvent(net::ConnEvent::Disconnected);  // dropped by Close
    manager->Close();
    EXPECT_TRUE(log.Contains("===============  Close socket  ================="));
    // Checked at once, because by the time serverHost is read below a new client has taken this
    // one's place.
    EXPECT_EQ(manager->socket, nullptr);
    for (int i = 0; i < 3; ++i) Step();
    // The event queued by hand and the one from Close would make two if Close did not empty the
    // queue before adding its own.
    EXPECT_EQ(CountOf("disconnect"), 1u);
    EXPECT_FALSE(manager->IsConnected());  // a fresh client that knows no server
    EXPECT_TRUE(manager->socket->serverHost.empty());
    EXPECT_TRUE(StepUntil([&] { return server.OpenConnections() == 0; }));
}

TEST_F(SocketClientTest, CloseDuringABurstStopsCleanly) {
    DevServer& server = StartServer();
    ASSERT_TRUE(Connect(server));
    Bytes burst;
    for (int i = 0; i < 3000; ++i) {
        // 3000 bodies of 200 bytes are at least 600000 bytes, so that Close can fall in the middle
        // of the receiving.
        Bytes frame = net::EncodeServerFrame(i, {Sub(i, "Burst", std::string(200, 'b'))}, false);
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    server.SendToAll(std::move(burst));
    // The connect and at least one message: the burst has begun to arrive before Close is called.
    ASSERT_TRUE(StepUntilCalls(2));
    manager->Close();
    EXPECT_TRUE(StepUntil([&] { return server.OpenConnections() == 0; }));
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(CountOf("disconnect"), 1u);
    EXPECT_EQ(CountOf("connect"), 1u);
    // How many messages get through depends on timing. The upper limit is one connect, 3000
    // messages and one disconnect, 3002 in all.
    EXPECT_LE(Calls().size(), 3002u);
    // Closing from this side is not an error, so a receive that is cut off by it must not warn.
    EXPECT_EQ(log.Count(LogLevel::Warning, "ReceiveCallback"), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "CloseSocket Err"), 0u);
}

TEST_F(SocketClientTest, EachProtocolFaultClosesTheConnectionAndKeepsEarlierMessages) {
    // The good message the server sends ahead of each fault; it must survive the closing of the
    // connection.
    const std::string lead = Entry(1, "FaultLead", 0, "before the fault");
    for (SocketFault fault : {SocketFault::OversizedLength, SocketFault::BadGzip, SocketFault::SubMessageOverrun,
                              SocketFault::TrailingBytes, SocketFault::NegativeLength}) {
        SCOPED_TRACE(tools::SocketFaultName(fault));
        DevServer& server = StartServer(Misbehaving(fault));
        // Log and record start empty in each round, so the exact counts below cover one fault
        // only.
        log.Clear();
        Run("calls = {}");
        manager->ConnectServer("127.0.0.1", server.SocketPort());
        // Waits for both, since the disconnect may be recorded before or after the leading
        // message.
        ASSERT_TRUE(StepUntil([&] { return CountOf("disconnect") == 1 && CountOf(lead) == 1; }));
        EXPECT_EQ(log.Count(LogLevel::Warning, "ReceiveCallback Err: "), 1u);
        EXPECT_TRUE(log.Contains("StackTrace: SocketClient reassembly of received bytes"));
        EXPECT_FALSE(manager->IsConnected());
        EXPECT_TRUE(StepUntil([&] { return server.OpenConnections() == 0; })) << "the client closes its side";
        // Sub-messages before the fault in the damaged frame are kept too.
        const bool keepsOne = fault == SocketFault::TrailingBytes;
        // With TrailingBytes the sub-message itself is whole and is kept; the fault lies in the
        // bytes after it. The other faults deliver nothing from the damaged frame.
        EXPECT_EQ(CountOf(Entry(1, "Trailing", 0, "ok")), keepsOne ? 1u : 0u);
        // The message and the event travel in two queues: only the counts are certain.
        EXPECT_EQ(Calls().size(), keepsOne ? 4u : 3u);
        EXPECT_EQ(Calls().front(), "connect");
    }
}

TEST_F(SocketClientTest, ServerClosingAtOnceGivesOneDisconnect) {
    DevServer& server = StartServer(Misbehaving(SocketFault::CloseOnAccept));
    manager->ConnectServer("127.0.0.1", server.SocketPort());
    ASSERT_TRUE(StepUntil([&] { return CountOf("disconnect") == 1; }));
    for (int i = 0; i < 3; ++i) Step();
    // The connection did open, so the module hears of the connect first, even though the server
    // closes at once.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"connect", "disconnect"}));
    EXPECT_FALSE(manager->IsConnected());
}

TEST_F(SocketClientTest, UnresolvableNameLogsAndClosesThePreviousConnectionSilently) {
    DevServer& server = StartServer();
    ASSERT_TRUE(Connect(server));
    // The top-level name .invalid is reserved and never resolves, so the lookup fails on any
    // network.
    manager->ConnectServer("no-such-host.invalid", 4000);
    ASSERT_TRUE(StepUntilLogged("ConnectServer Err: "));
    EXPECT_EQ(log.Count(LogLevel::Error, "StackTrace: SocketClient name resolution (no-such-host.invalid:4000)"), 1u);
    EXPECT_TRUE(StepUntil([&] { return server.OpenConnections() == 0; }));
    for (int i = 0; i < 3; ++i) Step();
    // Neither the failed lookup nor the closing of the old connection gives a disconnect event; a
    // caller learns of it only through the log and IsConnected.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"connect"}));
    EXPECT_FALSE(manager->IsConnected());
    // The new host is stored even though its lookup failed.
    EXPECT_EQ(manager->socket->serverHost, "no-such-host.invalid");
}

TEST_F(SocketClientTest, PortOutOfRangeFailsLikeAnUnresolvableName) {
    // The largest TCP port is 65535, so 70000 fails during resolution and no connect is tried.
    manager->ConnectServer("127.0.0.1", 70000);
    ASSERT_TRUE(StepUntilLogged("ConnectServer Err: "));
    for (int i = 0; i < 3; ++i) Step();
    // No disconnect either, in contrast to a refused connect.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SocketClientTest, RefusedConnectGivesDisconnect) {
    uint16_t port = 0;
    {
        // A server that lives only for this block yields a port that was free a moment ago, so
        // connecting to it is refused.
        DevServer closed;
        ASSERT_TRUE(closed.Start());
        port = closed.SocketPort();
    }  // nothing listens there any more
    manager->ConnectServer("127.0.0.1", port);
    ASSERT_TRUE(StepUntil([&] { return CountOf("disconnect") == 1; }));
    EXPECT_EQ(log.Count(LogLevel::Warning, "ConnectCallback Err: "), 1u);
    // A failed attempt gives a disconnect without a connect before it, so the module's
    // OnDisconnect cannot assume that OnConnect ran.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"disconnect"}));
}

TEST_F(SocketClientTest, SendWhileConnectingAbandonsTheAttempt) {
    test::StalledListener stalled;
    ASSERT_NE(stalled.port(), 0);
    manager->ConnectServer("127.0.0.1", stalled.port());
    // Resolution has to be over and the attempt under way; sending earlier would find no state to
    // abandon and only warn.
    ASSERT_TRUE(StepUntil([&] { return manager->socket->Current() != nullptr; }));
    EXPECT_FALSE(manager->IsConnected());

    // The message is not kept for later: the send warns at once, gives up the attempt and queues a
    // disconnect.
    manager->SendMessage(B("x"), "Early", 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "WriteMessage failed, workSocket is disconnected!"), 1u);
    ASSERT_TRUE(StepUntilCalls(1));
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"disconnect"}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "ConnectCallback Err"), 0u) << "the abandoned connect reports nothing";
}

TEST_F(SocketClientTest, SendWithoutAnyConnectionOnlyWarns) {
    manager->SendMessage(B("x"), "Nowhere", 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "WriteMessage failed, workSocket is disconnected!"), 1u);
    for (int i = 0; i < 3; ++i) Step();
    // Nothing has bound the module here, and an unbound pump leaves events queued, so the queue
    // itself is the place to see that none was raised.
    EXPECT_TRUE(NetworkManager::mConnEvents.Pop() == nullptr);
}

TEST_F(SocketClientTest, ItemsOfThePreviousConnectionAreDroppedAtTheNextResolution) {
    DevServer& first = StartServer();
    DevServer& second = StartServer();
    ASSERT_TRUE(Connect(first));
    manager->set_enabled(false);  // the pump stays idle while the items are queued
    first.SendToAll(net::EncodeServerFrame(5, {Sub(1, "Stale", "old")}, false));
    NetworkManager::AddEvent(5, "AlsoStale", 2, B("old"));
    NetworkManager::AddConnEvent(net::ConnEvent::Disconnected);
    manager->ConnectServer("127.0.0.1", second.SocketPort());
    // With the pump off, the second server tells when to go on: it accepts only after the
    // resolution, and so after the old items were dropped. Enabling the pump sooner could deliver
    // them.
    ASSERT_TRUE(second.WaitForAccepted(1, std::chrono::seconds(10)));
    manager->set_enabled(true);
    ASSERT_TRUE(StepUntil([&] { return CountOf("connect") == 2; }));
    for (int i = 0; i < 3; ++i) Step();
    // Two connects and nothing between: the stale messages, the queued Disconnected and the
    // closing of the first connection all stay unheard.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"connect", "connect"}));
    EXPECT_TRUE(StepUntil([&] { return first.OpenConnections() == 0; }));

    NetworkManager::AddEvent(6, "Fresh", 3, B("new"));  // queued after the resolution: delivered
    ASSERT_TRUE(StepUntilCalls(3));
    EXPECT_EQ(Calls().back(), Entry(6, "Fresh", 3, "new"));
}

}  // namespace
