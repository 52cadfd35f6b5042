/*
 * Keeps one process-wide set of command buffers and owns them even while they are lent. Get moves
 * a buffer from free to lent and Release moves it back, so new ones are made only when none is
 * free.
 */
#include "engine/render/CommandBufferPool.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/CommandBuffer.h"

namespace kelm::engine {

namespace {

struct Pool {
    std::vector<std::unique_ptr<CommandBuffer>> free;
    std::vector<std::unique_ptr<CommandBuffer>> lent;
};

Pool& P() {
    static Pool pool;
    return pool;
}

}  // namespace

CommandBuffer* CommandBufferPool::Get(const std::string& name) {
    Pool& p = P();
    std::unique_ptr<CommandBuffer> buffer;
    if (p.free.empty()) {
        buffer = std::make_unique<CommandBuffer>();
    } else {
        buffer = std::move(p.free.back());
        p.free.pop_back();
    }
    buffer->set_name(name);
    p.lent.push_back(std::move(buffer));
    // The lists hold pointers, so the buffer itself stays put when lent grows or shrinks.
    return p.lent.back().get();
}

void CommandBufferPool::Release(CommandBuffer* buffer) {
    Pool& p = P();
    // The argument is only compared, not read, until it is found among the lent buffers.
    auto it = std::find_if(p.lent.begin(), p.lent.end(), [buffer](const auto& b) { return b.get() == buffer; });
    if (!buffer || it == p.lent.end()) {
        Log::Warning("CommandBufferPool.Release: not a buffer lent by the pool; ignored");
        return;
    }
    (*it)->Clear();
    // Moved out first, so the erase below destroys an empty pointer and not the buffer.
    p.free.push_back(std::move(*it));
    p.lent.erase(it);
}

int CommandBufferPool::activeCount() { return static_cast<int>(P().lent.size()); }

}  // namespace kelm::engine
