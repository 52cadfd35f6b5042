/*
 * Builds a connection's state around its own strand, not yet connected.
 */
#include "net/StateObject.h"

namespace kelm::net {

StateObject::StateObject(asio::io_context& io, uint64_t generation_)
    : generation(generation_), strand(asio::make_strand(io)) {}

}  // namespace kelm::net
