#include "engine/object/Object.h"

#include <cstdlib>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {
std::atomic<int64_t> g_nextId{1};
}

Object::Object() : life_(std::make_shared<detail::Liveness>()) {
    int64_t id = g_nextId.fetch_add(1, std::memory_order_relaxed);
    if (id > INT32_MAX) {
        // Reusing an id would let an old handle reach a new object: refuse to go on.
        Log::Error("instance ids exhausted");
        std::abort();
    }
    id_ = static_cast<InstanceId>(id);
}

Object::~Object() { life_->alive = false; }

}  // namespace kelm::engine
