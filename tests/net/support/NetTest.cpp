/*
 * Starts a Lua environment with a recording network module, points a NetworkManager at dev servers
 * and reads back what Lua saw. SetUp installs the recorder before it adds the manager, and the
 * entries stay in a Lua global until Calls copies them out as strings. Waiting is done by stepping
 * frames, so Connect rests on StepUntil. Run needs the environment that SetUp creates, and
 * TearDown drops the world before it disposes of that environment.
 */
#include "net/support/NetTest.h"

#include <sstream>
#include <thread>

#include "boot/ProcessState.h"
#include "lua/LuaModule.h"

namespace kelm::test {

namespace {

// failConnect is cleared before the error is raised, so one connect fails and the next one records
// normally. A call that raises adds no entry.
constexpr const char* kRecorder = R"(
calls = {}
package.preload['Net/Network'] = function()
    if netModuleValue ~= nil then return netModuleValue end
    local M = {}
    local function add(entry) calls[#calls + 1] = entry end
    function M.OnConnect(self)
        if failConnect then failConnect = nil; error('OnConnect failed') end
        add(self == M and 'connect' or 'connect without the module table')
    end
    function M.OnDisconnect(self) add(self == M and 'disconnect' or 'disconnect without the module table') end
    if not noOnSocket then
        function M.OnSocket(self, packetId, name, reqId, body)
            if name == failOn then error('OnSocket failed on ' .. name) end
            assert(self == M and math.type(packetId) == 'integer' and math.type(reqId) == 'integer')
            add(string.format('socket %d %s %d %s', packetId, name, reqId, body))
        end
    end
    return M
end
)";

}  // namespace

void NetTest::SetUp() {
    net::NetworkManager::CleanNetEvents();
    kelm::boot::ProcessState::Install();
    lua::LuaModule::Instance().InitEnv();
    Run(kRecorder);
    boot = Make("Boot");
    manager = boot->AddComponent<net::NetworkManager>();
}

void NetTest::TearDown() {
    world.reset();  // the component closes its connection
    net::NetworkManager::CleanNetEvents();
    lua::LuaModule::Instance().DisposeEnv();
}

engine::lua::LuaResults NetTest::Run(const std::string& code) {
    return lua::LuaModule::Instance()._luaEnv->DoString(code);
}

// An empty list joins to an empty string, from which getline reads nothing, so the result is
// empty. An entry whose body holds a line break comes back as two.
std::vector<std::string> NetTest::Calls() {
    auto r = Run("return table.concat(calls, '\\n')");
    std::vector<std::string> out;
    std::istringstream in(r.at(0).AsString());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

size_t NetTest::CountOf(const std::string& entry) {
    size_t n = 0;
    for (const auto& c : Calls()) n += c == entry;
    return n;
}

// The condition is tested after each step and before the deadline, so at least one frame runs and
// success in the last frame still counts.
bool NetTest::StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

tools::DevServer& NetTest::StartServer(tools::DevServerOptions options) {
    // Each server is held by pointer, so the returned reference stays valid when the vector grows.
    servers.push_back(std::make_unique<tools::DevServer>(std::move(options)));
    std::string error;
    EXPECT_TRUE(servers.back()->Start(&error)) << error;
    return *servers.back();
}

::testing::AssertionResult NetTest::Connect(tools::DevServer& server) {
    // Both counts are taken before connecting, so an earlier connection in the same test cannot
    // satisfy the waits: after one connect, the wait ends at the second.
    const size_t before = CountOf("connect");
    const size_t accepted = server.AcceptedConnections();
    manager->ConnectServer("127.0.0.1", server.SocketPort());
    if (!StepUntil([&] { return CountOf("connect") > before; }))
        return ::testing::AssertionFailure() << "no OnConnect from 127.0.0.1:" << server.SocketPort();
    // Until the server has accepted, SendToAll would not reach this connection.
    if (!server.WaitForAccepted(accepted + 1, std::chrono::seconds(10)))
        return ::testing::AssertionFailure() << "the server did not accept the connection";
    return ::testing::AssertionSuccess();
}

}  // namespace kelm::test
