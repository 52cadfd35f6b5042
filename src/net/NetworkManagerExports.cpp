/*
 * Gives Lua its view of NetworkManager: the ConnEvent enum and a class with properties, methods
 * and statics. The entries only forward to the C++ members, so state and checks stay there.
 * Results come back through the callbacks passed to the HTTP methods and through the module that
 * ConnectServer binds.
 */
#include <optional>
#include <string>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "net/NetExports.h"
#include "net/NetworkManager.h"

namespace kelm::net {

using engine::Bytes;
using engine::lua::LuaClass;
using engine::lua::LuaEnum;
using Callback = NetworkManager::HttpCallback;

// Needs no live component: Instance is looked up at each access, not at registration.
void RegisterNetworkManagerExports(engine::lua::LuaEnv& env) {
    // AddComponent and templates name the class; the registry learns it on first use.
    (void)NetworkManager::StaticType();
    // The values are cast from the C++ enum and follow it when it is reordered. A new enumerator
    // needs an entry here to have a name in Lua, and a branch in NetworkManager::Update to be
    // delivered.
    LuaEnum(env, "ConnEvent",
            {{"Connected", static_cast<lua_Integer>(ConnEvent::Connected)},
             {"Disconnected", static_cast<lua_Integer>(ConnEvent::Disconnected)}});
    // Static entries can be called without a component; Dispose and DisposeLuaTable then do
    // nothing. A changed timeout applies to requests started afterwards. The optional parameter of
    // PostJson lets a missing text arrive as nullopt, apart from an empty string.
    LuaClass<NetworkManager, engine::Behaviour>(env, "NetworkManager")
        .StaticProperty("Instance", [] { return NetworkManager::Instance.Get(); })
        .Property(
            "timeout", [](NetworkManager& n) { return n.timeout; },
            [](NetworkManager& n, int32_t seconds) { n.timeout = seconds; })
        .Method("ConnectServer",
                [](NetworkManager& n, const std::string& host, int32_t port) { n.ConnectServer(host, port); })
        .Method("SendMessage", [](NetworkManager& n, const Bytes& bytes, const std::string& msgName,
                                  int32_t reqId) { n.SendMessage(bytes, msgName, reqId); })
        .Method("IsConnected", [](NetworkManager& n) { return n.IsConnected(); })
        .Method("ReConnect", [](NetworkManager& n) { n.ReConnect(); })
        .Method("Close", [](NetworkManager& n) { n.Close(); })
        .Static("Dispose", &NetworkManager::Dispose)
        .Static("DisposeLuaTable", &NetworkManager::DisposeLuaTable)
        .Static("AddConnEvent", [](ConnEvent evt) { NetworkManager::AddConnEvent(evt); })
        .Static("AddEvent", [](int32_t packetId, const std::string& msgName, int32_t reqId,
                               const Bytes& data) { NetworkManager::AddEvent(packetId, msgName, reqId, data); })
        .Static("CleanNetEvents", &NetworkManager::CleanNetEvents)
        .Static("HaveNetwork", &NetworkManager::HaveNetwork)
        .Method("Get",
                [](NetworkManager& n, const std::string& url, Callback callback) { n.Get(url, std::move(callback)); })
        .Method("Post", [](NetworkManager& n, const std::string& url, const std::string& data,
                           Callback callback) { n.Post(url, data, std::move(callback)); })
        .Method("PostJson", [](NetworkManager& n, const std::string& url, std::optional<std::string> jsonParam,
                               Callback callback) { n.PostJson(url, std::move(jsonParam), std::move(callback)); })
        .Method("StopConnectHttp", [](NetworkManager& n) { n.StopConnectHttp(); });
}

}  // namespace kelm::net
