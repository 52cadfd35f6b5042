#include "net/NetworkManager.h"

namespace kelm::net {

void NetworkManager::Dispose() {}

}  // namespace kelm::net
