#pragma once
// Captures every log line while in scope; restores the previous sink after.
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace kelm::test {

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Number of lines at this level whose text contains the fragment.
    size_t Count(engine::LogLevel level, const std::string& fragment = "") const;
    bool Contains(const std::string& fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    engine::Log::Sink previous_;
};

}  // namespace kelm::test
