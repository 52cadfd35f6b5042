// The per-frame network pump: queued messages handed to the Lua module's
// OnSocket(table, packetId, msgName, reqId, body) with a 256-byte body, against the same
// calls written with the raw Lua C API. Filling the queue (or the baseline's list) is
// not timed; the argument is the messages of one received block. Each BM_X has a
// BM_X_Baseline with the same arguments; scripts/bench-ratios prints time(X) / time(baseline).
//
// BM_NetLoopbackThroughput (no baseline, reported only): server frames written to a
// loopback socket until Lua has seen them all, through the I/O thread, reassembly, the
// queues and the pump; its counter is messages per second.
#include <benchmark/benchmark.h>

#include <asio.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "boot/ProcessState.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/lua/LuaClass.h"
#include "lua/LuaModule.h"
#include "net/Frames.h"
#include "net/NetworkManager.h"

using kelm::engine::Bytes;
using kelm::engine::lua::LuaEnv;
using kelm::engine::lua::LuaRef;
using kelm::net::Message;
using kelm::net::NetworkManager;

namespace {

constexpr size_t kBodyBytes = 256;
constexpr const char* kModule =
    "Net = {n = 0}\n"
    "function Net.OnSocket(self, packetId, msgName, reqId, body) self.n = self.n + 1 end\n";

Message MakeMessage(int i) { return Message(1000 + i, "Scene.Update", i, Bytes(kBodyBytes, static_cast<uint8_t>(i))); }

// A world with a NetworkManager bound to the module, as after ConnectServer.
struct Pump {
    Pump() : world(&clock), manager(kelm::engine::GameObject::Create("net")->AddComponent<NetworkManager>()) {
        NetworkManager::CleanNetEvents();
        env.DoString(kModule);
        table = env.Globals().Get<LuaRef>("Net");
        onSocket = table.GetFunction("OnSocket");
        manager->_luaTable = table;
        manager->_onSocketFunc = onSocket;
    }
    ~Pump() { NetworkManager::CleanNetEvents(); }
    bool Delivered(int64_t messages) const { return table.Get<int64_t>("n") == messages; }

    kelm::engine::ManualClock clock;
    kelm::engine::World world;
    NetworkManager* manager;
    LuaEnv env;
    LuaRef table;
    LuaRef onSocket;
};

void BM_NetPump(benchmark::State& state) {
    const int perFrame = static_cast<int>(state.range(0));
    Pump pump;
    for (auto _ : state) {
        state.PauseTiming();
        // As the socket client queues them: one batch per received block.
        std::vector<Message> batch;
        for (int i = 0; i < perFrame; ++i) batch.push_back(MakeMessage(i));
        NetworkManager::QueueMessages(std::move(batch), 0);
        state.ResumeTiming();
        pump.manager->Update();
    }
    if (!pump.Delivered(static_cast<int64_t>(state.iterations()) * perFrame))
        state.SkipWithError("OnSocket was not called for every message");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * perFrame);
}

void BM_NetPump_Baseline(benchmark::State& state) {
    const int perFrame = static_cast<int>(state.range(0));
    Pump pump;
    lua_State* L = pump.env.state();
    pump.onSocket.Push(L);
    const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
    pump.table.Push(L);
    const int table = luaL_ref(L, LUA_REGISTRYINDEX);
    std::vector<Message> messages;
    for (auto _ : state) {
        state.PauseTiming();
        messages.clear();
        for (int i = 0; i < perFrame; ++i) messages.push_back(MakeMessage(i));
        state.ResumeTiming();
        for (const Message& m : messages) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
            lua_rawgeti(L, LUA_REGISTRYINDEX, table);
            lua_pushinteger(L, m.PacketId);
            lua_pushlstring(L, m.MsgName.data(), m.MsgName.size());
            lua_pushinteger(L, m.ReqId);
            lua_pushlstring(L, reinterpret_cast<const char*>(m.Data.data()), m.Data.size());
            if (lua_pcall(L, 5, 0, 0) != LUA_OK) {
                state.SkipWithError(lua_tostring(L, -1));
                lua_pop(L, 1);
                break;
            }
        }
    }
    luaL_unref(L, LUA_REGISTRYINDEX, fn);
    luaL_unref(L, LUA_REGISTRYINDEX, table);
    if (!pump.Delivered(static_cast<int64_t>(state.iterations()) * perFrame))
        state.SkipWithError("OnSocket was not called for every message");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * perFrame);
}

void BM_NetLoopbackThroughput(benchmark::State& state) {
    const int perBurst = static_cast<int>(state.range(0));
    kelm::engine::ManualClock clock;
    kelm::engine::World world(&clock);
    auto& lua = kelm::lua::LuaModule::Instance();
    kelm::boot::ProcessState::Install();
    lua.InitEnv();
    lua._luaEnv->DoString(std::string(kModule) + "package.preload['Net/Network'] = function() return Net end\n");
    NetworkManager::CleanNetEvents();
    auto* manager = kelm::engine::GameObject::Create("net")->AddComponent<NetworkManager>();

    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    manager->ConnectServer("127.0.0.1", acceptor.local_endpoint().port());
    asio::ip::tcp::socket server(io);
    acceptor.accept(server);

    Bytes burst;
    for (int i = 0; i < perBurst; ++i) {
        Message m = MakeMessage(i);
        Bytes frame = kelm::net::EncodeServerFrame(m.PacketId, {{m.ReqId, m.MsgName, m.Data}}, false);
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    LuaRef table = lua._luaEnv->Globals().Get<LuaRef>("Net");
    int64_t sent = 0;
    for (auto _ : state) {
        // The client reads on its own thread, so a burst larger than the socket buffers
        // still goes out while this thread waits in the write.
        asio::write(server, asio::buffer(burst));
        sent += perBurst;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (table.Get<int64_t>("n") < sent) {
            world.Step(1.0 / 60.0);
            if (std::chrono::steady_clock::now() > deadline) {
                state.SkipWithError("the messages did not all arrive");
                break;
            }
        }
    }
    state.counters["msgs_per_s"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kIsRate);
    manager->Close();
    world.Step(1.0 / 60.0);
    NetworkManager::CleanNetEvents();
    lua.DisposeEnv();
}

}  // namespace

BENCHMARK(BM_NetPump)->Arg(64);
BENCHMARK(BM_NetPump_Baseline)->Arg(64);
BENCHMARK(BM_NetLoopbackThroughput)->Arg(1000)->UseRealTime();

BENCHMARK_MAIN();
