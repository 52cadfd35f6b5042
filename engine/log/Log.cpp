#include "engine/log/Log.h"

#include <cstdio>
#include <mutex>

#include "engine/log/LogListeners.h"

namespace kelm::engine {

namespace {
// Never destroyed: threads that stop during exit (the thread pool's) may still log after
// other statics are gone.
std::mutex& SinkMutex() {
    static auto* m = new std::mutex;
    return *m;
}
Log::Sink& CurrentSink() {
    static auto* sink = new Log::Sink;
    return *sink;
}
void DefaultSink(LogLevel level, std::string_view text) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    {
        std::lock_guard<std::mutex> lock(SinkMutex());
        Sink& sink = CurrentSink();
        if (sink)
            sink(level, text);
        else
            DefaultSink(level, text);
    }
    // Outside the sink's lock: a listener may write to the log itself.
    LogListeners::Notify(level, text);
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

}  // namespace kelm::engine
