#pragma once
// The component Lua drives for the game server connection and HTTP requests.
//
// Socket completions on the I/O thread only fill two class-wide lock-free queues; once
// per frame Update delivers their events and messages to the Lua module "Net/Network"
// ("OnConnect", "OnDisconnect", "OnSocket"). Every item carries the generation of the
// connection that queued it: a new name resolution raises the floor below which items
// are dropped, so nothing of an older connection reaches Lua after it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/io/ByteStream.h"
#include "engine/lua/LuaRef.h"
#include "engine/object/Ref.h"
#include "net/ConnEvent.h"
#include "net/LockFreeQueue.h"
#include "net/Message.h"

namespace kelm::engine {
class WebRequest;
}

namespace kelm::net {

class SocketClient;

class NetworkManager : public engine::Behaviour {
    KELM_COMPONENT(NetworkManager, engine::Behaviour)

public:
    // (error, text): error is empty on success.
    using HttpCallback = std::function<void(const std::string& error, const std::string& text)>;

    struct QueuedEvent {
        ConnEvent evt;
        uint64_t generation;
    };
    // The messages of one received block, in order: a frame's sub-messages always reach
    // Lua in the same frame.
    struct QueuedMessages {
        std::vector<Message> msgs;
        uint64_t generation;
    };

    // The component made last; null once it is destroyed.
    static engine::Ref<NetworkManager> Instance;
    // Class-wide: they outlive the component and survive restarts.
    static LockFreeQueue<QueuedMessages> mEvents;
    static LockFreeQueue<QueuedEvent> mConnEvents;

    // Made when the component is created, and again on the next use after Close.
    std::shared_ptr<SocketClient> socket;
    engine::lua::LuaRef _luaTable;
    engine::lua::LuaRef _onSocketFunc, _onConnectFunc, _onDisconnectFunc;
    // The last Get or Post; PostJson is not kept.
    engine::RoutineHandle routine;
    // Seconds allowed to each HTTP request, read when it starts.
    int32_t timeout = 6;

    // Binds the module "Net/Network" (an error when it is not a table), then connects.
    void ConnectServer(const std::string& host, int32_t port);
    void SendMessage(const engine::Bytes& bytes, const std::string& msgName, int32_t reqId);
    bool IsConnected();
    void ReConnect();
    // Drops queued connection events, closes with a Disconnected event, drops the client.
    void Close();

    // Stops the component's routines and releases its Lua references; the connection stays.
    static void Dispose();
    static void DisposeLuaTable();
    static void AddConnEvent(ConnEvent evt);
    static void AddEvent(int32_t packetId, const std::string& msgName, int32_t reqId, const engine::Bytes& data);
    // Drops every event and message not yet delivered. Main thread (the queues' consumer).
    static void CleanNetEvents();
    static bool HaveNetwork();

    void Get(const std::string& url, HttpCallback callback);
    // data: "name=value" pieces joined by "&".
    void Post(const std::string& url, const std::string& data, HttpCallback callback);
    // No text at all (nullopt) is an error; an empty one sends no body.
    void PostJson(const std::string& url, std::optional<std::string> jsonParam, HttpCallback callback);
    // Stops the stored Get or Post: its request is aborted and its callback never runs.
    void StopConnectHttp();

    // Used by the socket client, from any thread.
    static void QueueConnEvent(ConnEvent evt, uint64_t generation);
    static void QueueMessages(std::vector<Message>&& msgs, uint64_t generation);
    // A new connection generation; items of older ones are dropped from now on.
    static uint64_t BeginGeneration();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    SocketClient& Socket();
    static bool IsCurrentGeneration(uint64_t generation) {
        return generation >= floor_.load(std::memory_order_acquire);
    }
    static engine::Routine Request(std::shared_ptr<engine::WebRequest> request, int32_t seconds, HttpCallback callback);
    static engine::Routine PostForm(std::string url, std::string data, int32_t seconds, HttpCallback callback);
    static engine::Routine PostJsonRoutine(std::string url, std::optional<std::string> jsonParam, int32_t seconds,
                                           HttpCallback callback);

    // A batch a callback left part-way through by unbinding the module (main thread only).
    static std::unique_ptr<QueuedMessages> pending_;
    static size_t pendingNext_;
    static uint64_t cleanings_;  // CleanNetEvents calls, so the pump sees one made by a callback
    static std::atomic<uint64_t> lastGeneration_;
    static std::atomic<uint64_t> floor_;
};

}  // namespace kelm::net
