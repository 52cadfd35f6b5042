/*
 * Swaps a collecting sink into the engine log for the lifetime of the object. Lines go into a
 * vector instead of the previous sink, and the readers take the same mutex as the sink, so other
 * threads may log while a test looks.
 */
#include "support/LogCapture.h"

namespace kelm::test {

LogCapture::LogCapture() {
    previous_ = engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { engine::Log::SetSink(std::move(previous_)); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

// An empty fragment is found in every text, so the default counts all lines at the level.
size_t LogCapture::Count(engine::LogLevel level, const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace kelm::test
