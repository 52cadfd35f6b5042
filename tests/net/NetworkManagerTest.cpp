// The per-frame pump into the Lua module, the class-wide queues and the Lua exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "kelm-devserver/DevServer.h"
#include "lua/LuaModule.h"
#include "net/NetworkManager.h"
#include "net/SocketClient.h"
#include "net/support/NetTest.h"
#include "support/RaisingFinalizers.h"

using namespace kelm;
using engine::Bytes;
using engine::LogLevel;
using net::ConnEvent;
using net::NetworkManager;

namespace {

// Copies the characters as they are, with no terminating zero, so B("x") is one byte.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The queues belong to the class, so a test can fill them directly with AddEvent and AddConnEvent.
// Step then lets the manager pump them into the Lua module, and Calls() gives the module's record
// in order. Globals set through Run, such as failOn, make the module misbehave.
class NetworkManagerTest : public test::NetTest {
protected:
    // Binds the module through a real connection; the resolution drops anything queued before.
    void Bind() { ASSERT_TRUE(Connect(StartServer())); }
};

TEST_F(NetworkManagerTest, OnSocketErrorIsLoggedAndLaterMessagesStillArrive) {
    Bind();
    Run("failOn = 'B'");
    for (const char* name : {"A", "B", "C"}) NetworkManager::AddEvent(3, name, 1, B("x"));
    Step();
    // B leaves no entry but C does: a raising OnSocket costs only its own message, while a raising
    // OnConnect ends the frame's pump.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"connect", "socket 3 A 1 x", "socket 3 C 1 x"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "network msg: B"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "OnSocket failed on B"), 1u);
}

TEST_F(NetworkManagerTest, RaisingFinalizersDuringThePumpAreLoggedAndTheRestIsDelivered) {
    Bind();
    engine::lua::LuaEnv& env = *lua::LuaModule::Instance()._luaEnv;
    // Taken now because the state is inspected again after DisposeEnv.
    const auto core = env.core();
    // Large bodies: pushing them allocates, and each allocation may now run a raising finalizer.
    constexpr int kMessages = 30;
    test::RaisingFinalizers::Arm(env, 12);
    for (int i = 0; i < kMessages; ++i) NetworkManager::AddEvent(3, "Big", i, Bytes(64 * 1024, 'm'));
    Step();
    // The pump need not have run all the armed finalizers; the rest must run before exactly 12 log
    // entries can be expected.
    ASSERT_TRUE(test::RaisingFinalizers::Drain(env));
    const size_t failed = log.Count(LogLevel::Error, "network msg: Big");
    size_t delivered = 0;
    // rfind with position 0 tests only the start of the entry, without searching its 64 KiB body;
    // the result adds 0 or 1.
    for (const auto& c : Calls()) delivered += c.rfind("socket 3 Big ", 0) == 0;
    EXPECT_GT(failed, 0u) << "no finalizer raised during the pump";
    EXPECT_EQ(log.Count(LogLevel::Error, "finalizer raised"), 12u) << "each finalizer error is logged once";
    // If 4 of the 30 messages fail, 26 must have been delivered; none may vanish or count twice.
    EXPECT_EQ(delivered + failed, static_cast<size_t>(kMessages)) << "each message is delivered or its error logged";
    EXPECT_EQ(core->callDepth, 0);

    // One more message shows that the pump still works after the errors.
    NetworkManager::AddEvent(3, "After", 1, B("x"));
    Step();
    EXPECT_EQ(Calls().back(), "socket 3 After 1 x");
    lua::LuaModule::Instance().DisposeEnv();
    EXPECT_TRUE(core->L == nullptr && core->closing == nullptr) << "the state is closed";
}

TEST_F(NetworkManagerTest, WithoutOnSocketMessagesAreDiscardedAndEventsStillRun) {
    // Set before Bind, since the module is bound while connecting.
    Run("noOnSocket = true");
    Bind();
    NetworkManager::AddEvent(3, "Dropped", 1, B("x"));
    Step();
    EXPECT_EQ(NetworkManager::mEvents.Pop(), nullptr) << "discarded, not kept";
    manager->Close();
    Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"connect", "disconnect"}));
}

TEST_F(NetworkManagerTest, ModuleThatIsNoTableFailsBeforeAnyNetworkWork) {
    Run("netModuleValue = 5");
    EXPECT_THROW(manager->ConnectServer("127.0.0.1", 1), std::exception);
    EXPECT_TRUE(manager->_luaTable.IsNil());
    // No connection state and no stored host: the module is checked before ConnectServer changes
    // the client.
    EXPECT_EQ(manager->socket->Current(), nullptr);
    EXPECT_TRUE(manager->socket->serverHost.empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "the module Net/Network is not a table"), 1u);
}

TEST_F(NetworkManagerTest, UnboundPumpLeavesEverythingQueued) {
    Bind();
    // Dispose clears the table, and without it the pump must not touch the queues.
    NetworkManager::Dispose();
    EXPECT_TRUE(manager->_luaTable.IsNil());
    NetworkManager::AddConnEvent(ConnEvent::Disconnected);
    NetworkManager::AddEvent(3, "Waiting", 1, B("x"));
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"connect"}));
    auto evt = NetworkManager::mConnEvents.Pop();
    ASSERT_NE(evt, nullptr);
    EXPECT_EQ(evt->evt, ConnEvent::Disconnected);
    // A queue item holds a list of messages; AddEvent queues one with a single entry.
    auto msgs = NetworkManager::mEvents.Pop();
    ASSERT_NE(msgs, nullptr);
    EXPECT_EQ(msgs->msgs.at(0).MsgName, "Waiting");
}

TEST_F(NetworkManagerTest, EventsComeBeforeMessagesAndAnEventErrorEndsTheFramePump) {
    Bind();
    // Queued first but delivered last, because the pump empties the event queue before the message
    // queue.
    NetworkManager::AddEvent(3, "After", 1, B("x"));
    NetworkManager::AddConnEvent(ConnEvent::Connected);
    NetworkManager::AddConnEvent(static_cast<ConnEvent>(7));  // not an event: skipped
    NetworkManager::AddConnEvent(ConnEvent::Disconnected);
    Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"connect", "connect", "disconnect", "socket 3 After 1 x"}));

    Run("failConnect = true");
    NetworkManager::AddConnEvent(ConnEvent::Connected);
    NetworkManager::AddConnEvent(ConnEvent::Disconnected);
    NetworkManager::AddEvent(3, "Later", 1, B("y"));
    // OnConnect raises before anything is recorded, so the count stays at 4. Disconnected and
    // "Later" wait in their queues for the next Step.
    Step();
    EXPECT_EQ(Calls().size(), 4u) << "the raising OnConnect ends this frame's pump";
    EXPECT_TRUE(log.Contains("OnConnect failed"));
    Step();
    auto calls = Calls();
    // Skips the four entries of the first part.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 4, calls.end()),
              (std::vector<std::string>{"disconnect", "socket 3 Later 1 y"}));
}

TEST_F(NetworkManagerTest, DestroyedComponentClosesItsConnectionAndTheNextComponentGetsTheEvent) {
    tools::DevServer& server = StartServer();
    ASSERT_TRUE(Connect(server));
    // The disconnect event goes into the class-wide queue and so outlives the component; manager
    // must not be used after this.
    engine::DestroyImmediate(manager);
    EXPECT_TRUE(log.Contains("~NetworkManager was destroy"));
    EXPECT_TRUE(StepUntil([&] { return server.OpenConnections() == 0; }));

    auto* next = Make("Boot2")->AddComponent<NetworkManager>();
    EXPECT_EQ(NetworkManager::Instance.Get(), next);
    const engine::lua::LuaRef table = lua::LuaModule::Instance().Import("Net/Network").value().AsRef();
    // Bound by hand: ConnectServer would bind the module too, but its resolution would drop the
    // queued event under test.
    next->_luaTable = table;
    next->_onDisconnectFunc = table.GetFunction("OnDisconnect");
    Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"connect", "disconnect"}));
}

TEST_F(NetworkManagerTest, ScriptsDriveTheManagerThroughItsExports) {
    tools::DevServer& server = StartServer();
    const std::string port = std::to_string(server.SocketPort());
    Run("local nm = NetworkManager.Instance\n"
        "assert(nm.timeout == 6 and ConnEvent.Connected == 0 and ConnEvent.Disconnected == 1)\n"
        "nm.timeout = 2\n"
        "assert(not nm:IsConnected())\n"
        "nm:ConnectServer('127.0.0.1', " +
        port + ")");
    EXPECT_EQ(manager->timeout, 2);
    // The script's ConnectServer only starts the attempt; the connect entry shows that it is done.
    ASSERT_TRUE(StepUntilCalls(1));
    Run("local nm = NetworkManager.Instance\n"
        "assert(nm:IsConnected() and NetworkManager.HaveNetwork())\n"
        "nm:SendMessage('hi', 'Echo', 4)");
    ASSERT_TRUE(StepUntilCalls(2));
    // No frame runs inside the script, so the pump cannot deliver 'FromLua' early. CleanNetEvents
    // empties both queues: the first two messages and the Disconnected event are gone, and only
    // 'Kept' reaches the module.
    Run("NetworkManager.AddEvent(2, 'FromLua', 3, 'z')\n"
        "NetworkManager.AddConnEvent(ConnEvent.Disconnected)\n"
        "NetworkManager.AddEvent(2, 'Cleaned', 3, 'z')\n"
        "NetworkManager.CleanNetEvents()\n"
        "NetworkManager.AddEvent(2, 'Kept', 3, 'z')");
    Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"connect", "socket 1 Echo 4 hi", "socket 2 Kept 3 z"}));
    Run("NetworkManager.Instance:Close()");
    Step();
    EXPECT_EQ(Calls().back(), "disconnect");
    // The new client knows no server: an empty host resolves to this machine, port 0 refuses.
    Run("NetworkManager.Instance:ReConnect()");
    EXPECT_TRUE(StepUntilLogged("ConnectCallback Err: "));
}

}  // namespace
