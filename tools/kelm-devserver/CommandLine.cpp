#include "kelm-devserver/CommandLine.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "kelm-devserver/TextParsing.h"

namespace kelm::tools {

namespace {

class ArgError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename T>
T Number(const std::string& what, const std::string& value) {
    auto v = ParseNumber<T>(value);
    if (!v) throw ArgError("bad " + what + ": " + value);
    return *v;
}

void ParseSocketMode(const std::string& value, DevServerOptions& o) {
    if (value == "echo") {
        o.socketMode = SocketMode::Echo;
    } else if (value.starts_with("script:") && value.size() > 7) {
        o.socketMode = SocketMode::Script;
        o.scriptFile = value.substr(7);
    } else if (value.starts_with("misbehave:")) {
        auto fault = ParseSocketFault(value.substr(10));
        if (!fault) throw ArgError("unknown socket fault: " + value.substr(10));
        o.socketMode = SocketMode::Misbehave;
        o.fault = *fault;
    } else {
        throw ArgError("bad socket mode: " + value);
    }
}

}  // namespace

const char* CommandLine::Usage() {
    return "usage: kelm-devserver [options]\n"
           "  --port N                 game socket port (default 0: any free port)\n"
           "  --http-port N            HTTP port (default 0: any free port)\n"
           "  --socket-mode MODE       echo | script:FILE | misbehave:FAULT (default echo)\n"
           "                           FAULT: split bytes oversized badgzip overrun trailing negative close\n"
           "  --packet-id N            packet id of echo replies (default 1)\n"
           "  --gzip                   echo replies gzip-flagged\n"
           "  --piece-delay MS         pause between the writes of a split frame (default 5)\n"
           "  --http-root DIR          folder served to GET\n"
           "  --http-fault F[:PREFIX]  none stall cutoff reset 404 500, for paths beginning with PREFIX\n"
           "  --seconds S              stop after S seconds (default: on SIGINT or SIGTERM)\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
    CommandLine cl;
    DevServerOptions& o = cl.options;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& flag = args[i];
            if (flag == "--gzip") {
                o.echoGzip = true;
                continue;
            }
            if (flag == "-h" || flag == "--help") {
                cl.help = true;
                continue;
            }
            if (!flag.starts_with("--")) throw ArgError("unknown argument " + flag);
            if (i + 1 >= args.size()) throw ArgError(flag + " needs a value");
            const std::string& value = args[++i];
            if (flag == "--port") {
                o.socketPort = Number<uint16_t>("port", value);
            } else if (flag == "--http-port") {
                o.httpPort = Number<uint16_t>("port", value);
            } else if (flag == "--socket-mode") {
                ParseSocketMode(value, o);
            } else if (flag == "--packet-id") {
                o.echoPacketId = Number<int32_t>("packet id", value);
            } else if (flag == "--piece-delay") {
                auto ms = Number<unsigned>("piece delay", value);
                if (ms > 60000) throw ArgError("piece delay above 60000 ms: " + value);
                o.pieceDelay = std::chrono::milliseconds(ms);
            } else if (flag == "--http-root") {
                std::error_code ec;
                if (!std::filesystem::is_directory(value, ec)) throw ArgError("not a folder: " + value);
                o.httpRoot = value;
            } else if (flag == "--http-fault") {
                size_t colon = value.find(':');
                auto fault = ParseHttpFault(value.substr(0, colon));
                if (!fault) throw ArgError("unknown HTTP fault: " + value.substr(0, colon));
                o.httpFault = *fault;
                o.httpFaultPrefix = colon == std::string::npos ? std::string{} : value.substr(colon + 1);
            } else if (flag == "--seconds") {
                cl.seconds = Number<double>("seconds", value);
                if (!std::isfinite(cl.seconds) || cl.seconds <= 0) throw ArgError("bad seconds: " + value);
            } else {
                throw ArgError("unknown argument " + flag);
            }
        }
    } catch (const ArgError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
    return cl;
}

}  // namespace kelm::tools
