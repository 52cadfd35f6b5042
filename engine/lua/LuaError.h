#pragma once
// The one exception type of the Lua binding: a Lua error seen from C++ (message and,
// when it came from running Lua code, the traceback), a call into a disposed
// environment, or a value that does not convert.
#include <stdexcept>
#include <string>

namespace kelm::engine::lua {

class LuaException : public std::runtime_error {
public:
    explicit LuaException(std::string message, std::string traceback = {})
        : std::runtime_error(traceback.empty() ? message : message + "\n" + traceback),
          message_(std::move(message)),
          traceback_(std::move(traceback)) {}

    // Lua's message alone, as `error` or the failing conversion gave it.
    const std::string& message() const { return message_; }
    // "stack traceback:\n..." when the error came from running Lua code; empty otherwise.
    const std::string& traceback() const { return traceback_; }

private:
    std::string message_;
    std::string traceback_;
};

}  // namespace kelm::engine::lua
