/*
 * Fills the accept queue of a loopback port with a connection of its own and publishes the port
 * number only once every step has worked.
 */
#include "net/support/StalledListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelm::test {

StalledListener::StalledListener() {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Backlog 0 keeps room for one connection: the filler takes it, later SYNs are dropped.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 0) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    fillerFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fillerFd_ < 0 || ::connect(fillerFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
    // The port was zero at bind, so the system chose one and getsockname wrote it into addr. After
    // an early return port_ stays 0, and the destructor closes whichever sockets were opened.
    port_ = ntohs(addr.sin_port);
}

StalledListener::~StalledListener() {
    if (fillerFd_ >= 0) ::close(fillerFd_);
    if (listenFd_ >= 0) ::close(listenFd_);
}

}  // namespace kelm::test
