// kelm-devserver: the game socket protocol and HTTP file serving on loopback, for trying
// the client against a server on one machine.
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "kelm-devserver/CommandLine.h"
#include "kelm-devserver/DevServer.h"

using namespace kelm;

namespace {
volatile std::sig_atomic_t stopRequested = 0;
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto cl = tools::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!cl || cl->help) {
        if (!cl) std::cerr << "kelm-devserver: " << error << "\n";
        std::cerr << tools::CommandLine::Usage();
        return cl ? 0 : 2;
    }

    // A flag, not a blocked-signal wait: threads that libraries start before main would not
    // share a signal mask set here.
    struct sigaction onStop {};
    onStop.sa_handler = [](int) { stopRequested = 1; };
    sigemptyset(&onStop.sa_mask);
    sigaction(SIGINT, &onStop, nullptr);
    sigaction(SIGTERM, &onStop, nullptr);

    tools::DevServer server(cl->options);
    if (!server.Start(&error)) {
        std::cerr << "kelm-devserver: " << error << "\n";
        return 1;
    }
    std::printf("socket 127.0.0.1:%u\nhttp 127.0.0.1:%u\n", server.SocketPort(), server.HttpPort());
    std::fflush(stdout);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(cl->seconds);
    while (!stopRequested && (cl->seconds <= 0 || std::chrono::steady_clock::now() < deadline))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    return 0;
}
