#pragma once
// Command buffers lent to render passes for one use; a released buffer is cleared and lent
// again.
#include <string>

namespace kelm::engine {

class CommandBuffer;

class CommandBufferPool {
public:
    // An empty buffer with that name; it stays valid until released.
    static CommandBuffer* Get(const std::string& name = "");
    // Gives a buffer from Get back; anything else, or a second release, is ignored with a warning.
    static void Release(CommandBuffer* buffer);
    // Buffers lent and not yet given back.
    static int activeCount();
};

}  // namespace kelm::engine
