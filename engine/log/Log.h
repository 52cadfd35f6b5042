#pragma once
// Engine log: three levels into one replaceable sink, safe from any thread; listeners
// (engine/log/LogListeners.h) are told of every message on the main thread.
#include <functional>
#include <string>
#include <string_view>

#include "engine/log/Format.h"

namespace kelm::engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // "{0}"-style formatting in one call: Log::InfoF("load {0} fail", name).
    template <typename... Args>
    static void InfoF(std::string_view fmt, const Args&... args) {
        Write(LogLevel::Info, Format(fmt, args...));
    }
    template <typename... Args>
    static void WarningF(std::string_view fmt, const Args&... args) {
        Write(LogLevel::Warning, Format(fmt, args...));
    }
    template <typename... Args>
    static void ErrorF(std::string_view fmt, const Args&... args) {
        Write(LogLevel::Error, Format(fmt, args...));
    }

    // Replaces the sink and returns the previous one; an empty sink restores the default (stderr).
    static Sink SetSink(Sink sink);
};

}  // namespace kelm::engine
