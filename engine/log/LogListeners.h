#pragma once
// Listeners on the engine log, beside its one sink: each is told the level and text of every
// message, always on the main thread (the thread that started the process). A message
// written on another thread waits in a queue until the main thread delivers it; every
// world frame does so at its start, and so does the next message the main thread writes.
#include <cstddef>
#include <functional>
#include <string_view>

#include "engine/log/Log.h"

namespace kelm::engine {

class LogListeners {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;
    // Most messages of other threads kept for delivery; beyond it the oldest go, and the
    // next delivery starts with a warning saying how many.
    static constexpr size_t kMaxQueued = 1000;

    // Returns the listener's id (positive), to remove it by. An empty listener is refused: 0.
    static int Add(Listener listener);
    // False when no listener has that id.
    static bool Remove(int id);
    static size_t Count();

    // Delivers the messages other threads wrote. Main thread only; elsewhere it does nothing.
    static void DeliverQueued();
    static bool OnMainThread();

    // Log::Write's part: tells the listeners, or queues the message off the main thread.
    // A message that a listener writes while it is being told of another goes to the sink
    // only, so a listener that logs cannot loop.
    static void Notify(LogLevel level, std::string_view text);
};

}  // namespace kelm::engine
