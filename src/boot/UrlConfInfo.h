#pragma once
// One server endpoint.
#include <string>

namespace kelm::boot {

class UrlConfInfo {
public:
    UrlConfInfo() = default;
    // An empty game host means the game server is on `host`.
    UrlConfInfo(std::string host_, std::string ghost_, std::string wPort_, std::string gPort_)
        : host(std::move(host_)),
          ghost(ghost_.empty() ? host : std::move(ghost_)),
          wPort(std::move(wPort_)),
          gPort(std::move(gPort_)) {}

    std::string host;   // server host
    std::string ghost;  // game server host
    std::string wPort;  // web port
    std::string gPort;  // game port
};

}  // namespace kelm::boot
