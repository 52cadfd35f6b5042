#pragma once
// A world with the Lua environment, a recording "Net/Network" module and a NetworkManager
// on a boot object. I/O is awaited by stepping frames until a condition holds or a
// deadline of a few seconds passes; nothing waits a fixed time.
//
// The module appends one entry per call to the global list `calls`: "connect",
// "disconnect" and "socket <packetId> <name> <reqId> <body>". Globals set before the
// first ConnectServer change it: netModuleValue (returned instead of the module),
// noOnSocket (no "OnSocket"); set at any time: failOn (OnSocket raises for that message
// name), failConnect (the next OnConnect raises).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaValue.h"
#include "kelm-devserver/DevServer.h"
#include "net/NetworkManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace kelm::test {

class NetTest : public WorldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::lua::LuaResults Run(const std::string& code);
    std::vector<std::string> Calls();
    size_t CountOf(const std::string& entry);

    // Steps frames until done() or the deadline; false on time-out.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
    bool StepUntilCalls(size_t count) {
        return StepUntil([&] { return Calls().size() >= count; });
    }
    bool StepUntilLogged(const std::string& fragment) {
        return StepUntil([&] { return log.Contains(fragment); });
    }
    // Starts a dev server (echo mode by default) owned by the test.
    tools::DevServer& StartServer(tools::DevServerOptions options = {});
    // ConnectServer to the server on 127.0.0.1; waits for "connect" and for the server's accept.
    ::testing::AssertionResult Connect(tools::DevServer& server);

    std::vector<std::unique_ptr<tools::DevServer>> servers;
    StoreFolders folders;
    LogCapture log;
    engine::GameObject* boot = nullptr;
    net::NetworkManager* manager = nullptr;
};

}  // namespace kelm::test
