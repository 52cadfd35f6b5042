#pragma once
// kelm-devserver's arguments, parsed apart from main so that tests can check them.
#include <optional>
#include <string>
#include <vector>

#include "kelm-devserver/DevServer.h"

namespace kelm::tools {

struct CommandLine {
    DevServerOptions options;
    double seconds = 0;  // 0: run until SIGINT or SIGTERM
    bool help = false;

    // Nullopt with *error for an unknown flag, a missing or bad value, or a missing folder.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string* error);
    static const char* Usage();
};

}  // namespace kelm::tools
