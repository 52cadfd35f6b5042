#include "kelm-devserver/SocketScript.h"

#include <fstream>
#include <limits>
#include <sstream>

#include "kelm-devserver/TextParsing.h"
#include "net/Frames.h"

namespace kelm::tools {

namespace {

// Splits off the next blank-separated word; `rest` keeps what follows, left-trimmed.
std::string_view NextWord(std::string_view& rest) {
    rest = TrimLeft(rest);
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : TrimLeft(rest.substr(end));
    return word;
}

// Hex pairs, blanks between pairs allowed.
std::optional<engine::Bytes> ParseHex(std::string_view s) {
    engine::Bytes out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) return std::nullopt;
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

ScriptSubMessage ParseSubMessage(std::string_view rest) {
    ScriptSubMessage sub;
    std::string_view name = NextWord(rest);
    std::string_view req = NextWord(rest);
    if (name.empty() || req.empty() || rest.empty()) throw LineError("msg needs NAME REQID BODY");
    if (name.size() > std::numeric_limits<uint16_t>::max()) throw LineError("message name too long");
    sub.name = std::string(name);
    if (req != "req") {
        sub.reqId = ParseNumber<int32_t>(req);
        if (!sub.reqId) throw LineError("request id is neither an int32 nor \"req\": " + std::string(req));
    }
    if (rest == "-") return sub;
    if (rest == "echo") {
        sub.echoBody = true;
        return sub;
    }
    if (rest.starts_with("text:")) {
        std::string_view text = rest.substr(5);
        sub.body.assign(text.begin(), text.end());
        return sub;
    }
    if (rest.starts_with("hex:")) {
        auto bytes = ParseHex(rest.substr(4));
        if (!bytes) throw LineError("bad hex body");
        sub.body = std::move(*bytes);
        return sub;
    }
    throw LineError("body must be -, echo, text:... or hex:...");
}

}  // namespace

std::optional<SocketScript> SocketScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read script file: " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error, path);
}

std::optional<SocketScript> SocketScript::Parse(std::string_view text, std::string* error,
                                                const std::string& sourceName) {
    SocketScript script;
    std::vector<ScriptAction>* rule = nullptr;
    size_t lineNo = 0;
    try {
        while (!text.empty()) {
            size_t nl = text.find('\n');
            std::string_view raw = text.substr(0, nl);
            text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
            ++lineNo;
            // Inner blanks of "text:" bodies stay; blanks at the end of a line are not data.
            std::string_view line = Trim(raw);
            if (line.empty() || line.front() == '#') continue;
            std::string_view rest = line;
            std::string_view word = NextWord(rest);
            if (word == "connect" || word == "on") {
                std::optional<std::vector<ScriptAction>>* slot = nullptr;
                if (word == "connect") {
                    if (!rest.empty()) throw LineError("connect takes no argument");
                    slot = &script.connect_;
                } else {
                    std::string_view name = NextWord(rest);
                    if (name.empty() || !rest.empty()) throw LineError("on needs one message name or *");
                    if (name == "*") {
                        slot = &script.fallback_;
                    } else {
                        auto [it, fresh] = script.rules_.try_emplace(std::string(name));
                        if (!fresh) throw LineError("a second rule for " + std::string(name));
                        rule = &it->second;
                        continue;
                    }
                }
                if (slot->has_value()) throw LineError("a second rule for " + std::string(line));
                slot->emplace();
                rule = &**slot;
                continue;
            }
            if (!rule) throw LineError("\"" + std::string(word) + "\" before any connect or on line");
            if (word == "frame") {
                std::string_view id = NextWord(rest);
                std::string_view flag = NextWord(rest);
                ScriptAction action;
                auto packetId = ParseNumber<int32_t>(id);
                if (!packetId) throw LineError("frame needs an int32 packet id");
                if ((!flag.empty() && flag != "gzip") || !rest.empty()) throw LineError("frame PACKETID [gzip]");
                action.packetId = *packetId;
                action.gzip = flag == "gzip";
                rule->push_back(std::move(action));
            } else if (word == "msg") {
                if (rule->empty() || rule->back().kind != ScriptAction::Kind::Frame)
                    throw LineError("msg outside a frame");
                rule->back().subs.push_back(ParseSubMessage(rest));
            } else if (word == "raw") {
                auto bytes = ParseHex(rest);
                if (!bytes || bytes->empty()) throw LineError("raw needs hex bytes");
                ScriptAction action;
                action.kind = ScriptAction::Kind::Raw;
                action.raw = std::move(*bytes);
                rule->push_back(std::move(action));
            } else if (word == "close") {
                if (!rest.empty()) throw LineError("close takes no argument");
                ScriptAction action;
                action.kind = ScriptAction::Kind::Close;
                rule->push_back(std::move(action));
            } else {
                throw LineError("unknown word \"" + std::string(word) + "\"");
            }
        }
    } catch (const LineError& e) {
        if (error) *error = sourceName + ":" + std::to_string(lineNo) + ": " + e.what();
        return std::nullopt;
    }
    return script;
}

ScriptReply SocketScript::OnConnect() const {
    if (!connect_) return {};
    return Render(*connect_, net::Message{});
}

ScriptReply SocketScript::OnMessage(const net::Message& request) const {
    if (auto it = rules_.find(request.MsgName); it != rules_.end()) return Render(it->second, request);
    if (fallback_) return Render(*fallback_, request);
    return {};
}

ScriptReply SocketScript::Render(const std::vector<ScriptAction>& actions, const net::Message& request) {
    ScriptReply reply;
    for (const ScriptAction& action : actions) {
        // Nothing goes out after a close.
        if (reply.close) break;
        switch (action.kind) {
            case ScriptAction::Kind::Close:
                reply.close = true;
                break;
            case ScriptAction::Kind::Raw:
                reply.writes.push_back(action.raw);
                break;
            case ScriptAction::Kind::Frame: {
                std::vector<net::SubMessage> subs;
                subs.reserve(action.subs.size());
                for (const ScriptSubMessage& s : action.subs) {
                    subs.push_back({s.reqId.value_or(request.ReqId), s.name == "=" ? request.MsgName : s.name,
                                    s.echoBody ? request.Data : s.body});
                }
                reply.writes.push_back(net::EncodeServerFrame(action.packetId, subs, action.gzip));
                break;
            }
        }
    }
    return reply;
}

}  // namespace kelm::tools
