#pragma once
// Scripted replies of kelm-devserver's game socket: a small line format of rules.
//
//   # a comment; blank lines are skipped, leading blanks too
//   connect                 starts the rule run when a client connects
//   on NAME                 starts the rule for client messages named NAME
//   on *                    starts the rule for messages no other rule names
//   frame PACKETID [gzip]   a server frame of the current rule (gzip: flag 1, payload gzipped)
//   msg NAME REQID BODY     a sub-message of the current frame
//   raw HEX                 bytes sent as they stand (spaces between hex pairs allowed)
//   close                   close the connection after what the rule sent before it
//
// In msg: NAME "=" is the client message's name; REQID is a decimal int32 or "req" (the
// client's request id); BODY is "-" (empty), "echo" (the client's body), "text:" followed
// by the rest of the line (trailing blanks dropped), or "hex:" followed by hex digits. On connect the
// client's name, request id and body are empty, 0 and empty. Each frame and each raw line
// goes out as one write, in the rule's order. A trigger may have only one rule.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/ByteStream.h"
#include "net/Message.h"

namespace kelm::tools {

struct ScriptSubMessage {
    std::string name;              // "=": the client's name
    std::optional<int32_t> reqId;  // nullopt: the client's request id
    bool echoBody = false;         // the client's body instead of `body`
    engine::Bytes body;
};

struct ScriptAction {
    enum class Kind { Frame, Raw, Close };
    Kind kind = Kind::Frame;
    int32_t packetId = 0;
    bool gzip = false;
    std::vector<ScriptSubMessage> subs;
    engine::Bytes raw;
};

// What a rule sends: one entry per write; close after the writes when asked.
struct ScriptReply {
    std::vector<engine::Bytes> writes;
    bool close = false;
};

class SocketScript {
public:
    // Nullopt with *error ("<file>:<line>: <why>") on the first bad line.
    static std::optional<SocketScript> Load(const std::string& path, std::string* error);
    static std::optional<SocketScript> Parse(std::string_view text, std::string* error,
                                             const std::string& sourceName = "script");

    bool HasConnectRule() const { return connect_.has_value(); }
    // The connect rule's writes; empty when there is none.
    ScriptReply OnConnect() const;
    // The reply to a client message: its rule, else the "*" rule, else nothing.
    ScriptReply OnMessage(const net::Message& request) const;

private:
    static ScriptReply Render(const std::vector<ScriptAction>& actions, const net::Message& request);

    std::optional<std::vector<ScriptAction>> connect_;
    std::optional<std::vector<ScriptAction>> fallback_;
    std::map<std::string, std::vector<ScriptAction>> rules_;
};

}  // namespace kelm::tools
