/*
 * Carries socket events and messages from the I/O thread to Lua, and runs HTTP requests as
 * routines of the component. Producers push items stamped with a generation into two class-wide
 * queues; Update empties them on the main thread, connection events first, and skips items whose
 * generation is below floor_. Delivery needs the module table that ConnectServer binds; after
 * DisposeLuaTable the queues keep filling but nothing is taken out. The HTTP calls share Request,
 * which waits for the transfer and then hands the callback an error and a text.
 */
#include "net/NetworkManager.h"

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/device/SystemInfo.h"
#include "engine/log/Log.h"
#include "engine/web/WebRequest.h"
#include "lua/LuaModule.h"
#include "net/SocketClient.h"

namespace kelm::net {

using engine::Bytes;
using engine::Log;
using engine::Routine;
using engine::WebRequest;
using engine::lua::LuaRef;

namespace {

constexpr const char* kModule = "Net/Network";
constexpr const char* kJsonContentType = "application/json;charset=utf-8";

// "a=1&b=2" -> (a, 1), (b, 2); in "a=1=2" only the first two parts count. False when a
// piece (an empty text too) has no "=".
bool ParseForm(std::string_view data, WebRequest::FormFields& fields) {
    // Each round cuts one piece off the front. "a=1&" first stores (a, 1), then meets an empty
    // piece and returns false, so fields may be partly filled on failure and must not be used
    // then. "a=" and "=1" pass, with an empty value or name.
    for (;;) {
        const size_t amp = data.find('&');
        const std::string_view piece = data.substr(0, amp);
        const size_t eq = piece.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string_view rest = piece.substr(eq + 1);
        fields.emplace_back(std::string(piece.substr(0, eq)), std::string(rest.substr(0, rest.find('='))));
        if (amp == std::string_view::npos) return true;
        data.remove_prefix(amp + 1);
    }
}

}  // namespace

// Built before main, so destroyed only after the I/O thread (started later) is joined.
LockFreeQueue<NetworkManager::QueuedMessages> NetworkManager::mEvents;
LockFreeQueue<NetworkManager::QueuedEvent> NetworkManager::mConnEvents;
engine::Ref<NetworkManager> NetworkManager::Instance;
// Static like the queues, so a half-delivered batch also outlives the component that was
// delivering it.
std::unique_ptr<NetworkManager::QueuedMessages> NetworkManager::pending_;
size_t NetworkManager::pendingNext_ = 0;
uint64_t NetworkManager::cleanings_ = 0;
// Both start at 0, so items added before the first name resolution carry 0 and pass the 0 >= 0
// test.
std::atomic<uint64_t> NetworkManager::lastGeneration_{0};
std::atomic<uint64_t> NetworkManager::floor_{0};

void NetworkManager::Awake() {
    Instance = this;
    socket = SocketClient::Create();
}

void NetworkManager::OnDestroy() {
    // The Disconnected it queues waits for the next component's pump.
    if (socket) socket->OnRemove();
    Log::Info("~NetworkManager was destroy");
}

SocketClient& NetworkManager::Socket() {
    if (!socket) socket = SocketClient::Create();
    return *socket;
}

void NetworkManager::ConnectServer(const std::string& host, int32_t port) {
    lua::ScriptValue module = lua::LuaModule::Instance().Import(kModule);
    const LuaRef& table = module.value().AsRef();
    // A failed import clears earlier bindings as well, so Update goes idle instead of calling
    // functions of an old table; the throw comes before any connection attempt.
    if (module.IsList() || !table.IsTable()) {
        _luaTable = LuaRef();
        _onSocketFunc = _onConnectFunc = _onDisconnectFunc = LuaRef();
        Log::ErrorF("NetworkManager.ConnectServer: the module {0} is not a table", kModule);
        throw std::runtime_error(std::string("NetworkManager.ConnectServer: the module ") + kModule +
                                 " is not a table");
    }
    _luaTable = table;
    _onSocketFunc = table.GetFunction("OnSocket");
    _onConnectFunc = table.GetFunction("OnConnect");
    _onDisconnectFunc = table.GetFunction("OnDisconnect");
    Socket().ConnectServer(host, port);
}

void NetworkManager::SendMessage(const Bytes& bytes, const std::string& msgName, int32_t reqId) {
    Socket().WriteMessage(bytes, msgName, reqId);
}

bool NetworkManager::IsConnected() { return Socket().IsConnected(); }

void NetworkManager::ReConnect() { Socket().Reconnect(); }

void NetworkManager::Close() {
    // Must come before the socket is closed: closing queues a Disconnected event, and clearing
    // afterwards would drop it. Queued messages are left alone.
    mConnEvents.Clear();
    if (socket) socket->Close(true);
    socket.reset();
    Log::Info("===============  Close socket  =================");
}

void NetworkManager::Dispose() {
    NetworkManager* manager = Instance.Get();
    if (!manager) return;
    // Also ends PostJson routines, whose handles are not stored and which StopConnectHttp
    // therefore cannot reach.
    manager->StopAllRoutines();
    manager->routine = {};
    DisposeLuaTable();
}

void NetworkManager::DisposeLuaTable() {
    NetworkManager* manager = Instance.Get();
    if (!manager) return;
    manager->_onSocketFunc = LuaRef();
    manager->_onConnectFunc = LuaRef();
    manager->_onDisconnectFunc = LuaRef();
    manager->_luaTable = LuaRef();
}

// Stamped with the present floor, the event counts as current, but is still dropped if a new
// generation begins before Update gets to it.
void NetworkManager::AddConnEvent(ConnEvent evt) { QueueConnEvent(evt, floor_.load(std::memory_order_acquire)); }

void NetworkManager::AddEvent(int32_t packetId, const std::string& msgName, int32_t reqId, const Bytes& data) {
    std::vector<Message> msgs;
    msgs.emplace_back(packetId, msgName, reqId, data);
    QueueMessages(std::move(msgs), floor_.load(std::memory_order_acquire));
}

void NetworkManager::CleanNetEvents() {
    // Update holds the batch it is delivering in a local variable, out of reach of the resets
    // below; the changed count tells it to drop that batch too.
    ++cleanings_;
    pending_.reset();
    mEvents.Clear();
    mConnEvents.Clear();
}

bool NetworkManager::HaveNetwork() {
    return engine::SystemInfo::internetReachability() != engine::NetworkReachability::NotReachable;
}

void NetworkManager::QueueConnEvent(ConnEvent evt, uint64_t generation) { mConnEvents.Push({evt, generation}); }

// msgs must hold at least one message: Update reads the first one of a popped batch without
// testing for an empty list.
void NetworkManager::QueueMessages(std::vector<Message>&& msgs, uint64_t generation) {
    mEvents.Push({std::move(msgs), generation});
}

uint64_t NetworkManager::BeginGeneration() {
    // fetch_add returns the old value, hence the + 1: the first call gives 1 and lifts the floor
    // to 1, which shuts out items stamped 0.
    const uint64_t generation = lastGeneration_.fetch_add(1, std::memory_order_acq_rel) + 1;
    floor_.store(generation, std::memory_order_release);
    return generation;
}

void NetworkManager::Update() {
    if (!_luaTable.IsValid()) return;  // unbound: everything waits in the queues
    // Copies: a callback may release the members while it runs.
    const LuaRef table = _luaTable;
    {
        const LuaRef onConnect = _onConnectFunc, onDisconnect = _onDisconnectFunc;
        while (_luaTable.IsValid()) {
            auto item = mConnEvents.Pop();
            if (!item) break;
            // Tested at delivery, not when queued, so a floor raised by the I/O thread during this
            // loop already applies to the next item.
            if (!IsCurrentGeneration(item->generation)) continue;
            const LuaRef* fn = item->evt == ConnEvent::Connected      ? &onConnect
                               : item->evt == ConnEvent::Disconnected ? &onDisconnect
                                                                      : nullptr;
            // A Lua error leaves Update: the rest waits for the next frames.
            if (fn && !fn->IsNil()) fn->Call<void>(table);
        }
    }
    const LuaRef onSocket = _onSocketFunc;
    // Taken only after the connection events: if one of their callbacks raises an error, pending_
    // is still in place for the next frame.
    std::unique_ptr<QueuedMessages> batch = std::move(pending_);
    size_t next = pendingNext_;
    uint64_t cleanings = cleanings_;
    while (_luaTable.IsValid()) {
        if (!batch || next >= batch->msgs.size()) {
            batch = mEvents.Pop();
            next = 0;
            if (!batch) break;
        }
        if (!IsCurrentGeneration(batch->generation)) {
            batch.reset();
            continue;
        }
        // The index moves on before the call, so a message whose callback fails or unbinds the
        // module is not delivered twice. m points into the batch, which therefore must live until
        // the error handling below is done.
        const Message& m = batch->msgs[next++];
        // Without an OnSocket function the messages are used up, not kept for later.
        if (onSocket.IsNil()) continue;
        // An error costs only its own message; the loop goes on with the next one.
        try {
            onSocket.Call<void>(table, m.PacketId, m.MsgName, m.ReqId, m.Data);
        } catch (const std::exception& e) {
            Log::Error("network msg: " + m.MsgName);
            Log::Error(e.what());
        }
        if (cleanings != cleanings_) {  // the call dropped everything queued, this batch too
            batch.reset();
            cleanings = cleanings_;
        }
    }
    // Unbound by a callback part-way through: the rest waits for the next pump.
    if (batch && next < batch->msgs.size()) {
        // With three messages and an unbinding during the second, next is 2, so the next bound
        // pump starts at the third. A batch dropped by CleanNetEvents is null here and is not put
        // back.
        pending_ = std::move(batch);
        pendingNext_ = next;
    }
}

// ---- HTTP ----------------------------------------------------------------------

void NetworkManager::Get(const std::string& url, HttpCallback callback) {
    // Overwrites the handle, so of several overlapping requests StopConnectHttp reaches only the
    // latest.
    routine = StartRoutine(Request(WebRequest::Get(url), timeout, std::move(callback)));
}

void NetworkManager::Post(const std::string& url, const std::string& data, HttpCallback callback) {
    routine = StartRoutine(PostForm(url, data, timeout, std::move(callback)));
}

void NetworkManager::PostJson(const std::string& url, std::optional<std::string> jsonParam, HttpCallback callback) {
    StartRoutine(PostJsonRoutine(url, std::move(jsonParam), timeout, std::move(callback)));
}

void NetworkManager::StopConnectHttp() {
    StopRoutine(routine);
    routine = {};
}

Routine NetworkManager::Request(std::shared_ptr<WebRequest> request, int32_t seconds, HttpCallback callback) {
    // A routine stopped while waiting ends its transfer too, not just its callback.
    struct AbortUnlessDone {
        // A reference, not a copy: once the routine resets request after the transfer, the guard
        // sees null and does nothing.
        std::shared_ptr<WebRequest>& request;
        ~AbortUnlessDone() {
            if (request && !request->isDone()) request->Abort();
        }
    } guard{request};

    request->SetTimeout(seconds);
    request->Send();
    co_await std::shared_ptr<engine::AsyncOperation>(request);

    const bool ok = request->result() == WebRequest::Result::Success;
    std::string error = ok ? std::string() : request->error();
    // An empty error means success to the callback, so a failure without a text needs one here.
    if (!ok && error.empty()) error = "request failed";
    std::string text = request->text();
    request.reset();  // released first, so an error raised by the callback leaves nothing behind
    if (!ok) Log::Info(error);
    if (callback) callback(error, text);
}

// The strings are taken by value because the routine may still need them after the caller's own
// have gone.
Routine NetworkManager::PostForm(std::string url, std::string data, int32_t seconds, HttpCallback callback) {
    WebRequest::FormFields fields;
    if (!ParseForm(data, fields)) {
        // The data is a request body: never logged.
        Log::ErrorF("NetworkManager.Post {0}: a piece of the form data has no '=', nothing sent", url);
        co_return;
    }
    co_await Request(WebRequest::PostForm(std::move(url), fields), seconds, std::move(callback));
}

Routine NetworkManager::PostJsonRoutine(std::string url, std::optional<std::string> jsonParam, int32_t seconds,
                                        HttpCallback callback) {
    // Only a missing text stops here; an empty string has a value and is sent on as an empty body.
    if (!jsonParam) {
        Log::ErrorF("NetworkManager.PostJson {0}: no JSON text, nothing sent", url);
        co_return;
    }
    Bytes body(jsonParam->begin(), jsonParam->end());
    co_await Request(WebRequest::Post(std::move(url), std::move(body), kJsonContentType), seconds, std::move(callback));
}

}  // namespace kelm::net
