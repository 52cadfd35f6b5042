#pragma once
// A loopback port that never answers: it listens with a full accept queue and never
// accepts, so a connect to it stays pending (the SYN is dropped) until the client gives up.
#include <cstdint>

namespace kelm::test {

class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    // 0 when the listener could not be set up.
    uint16_t port() const { return port_; }

private:
    int listenFd_ = -1;
    int fillerFd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace kelm::test
