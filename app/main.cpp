// kelm-client: runs the framework on an app folder and a persistent data folder.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Client.h"
#include "engine/log/Log.h"

// Bad arguments return 2, the same code as ClientExit::BadSetup. The sink is installed before Run
// so that its messages pass the level filter.
int main(int argc, char** argv) {
    using namespace kelm;
    std::string error;
    const auto options = app::ParseClientOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "kelm-client: %s\n%s", error.c_str(), app::ClientUsage());
        return 2;
    }
    const engine::LogLevel minimum = options->logLevel;
    // The level is captured by value, so the sink depends on no local of main. The text is printed
    // with an explicit length because a string_view need not end in a null.
    engine::Log::SetSink([minimum](engine::LogLevel level, std::string_view text) {
        if (level < minimum) return;
        std::FILE* out = level == engine::LogLevel::Error ? stderr : stdout;
        std::fprintf(out, "[%s] %.*s\n", engine::LogLevelName(level), static_cast<int>(text.size()), text.data());
        std::fflush(out);
    });
    return static_cast<int>(app::Client(*options).Run());
}
