#pragma once
// Drives every web request through one libcurl multi handle, on the main thread only.
//
// The frame loop calls Poll() once per frame, just before routines are resumed, so a
// routine waiting on a request wakes in the frame the request finished. Poll never
// blocks: it moves each transfer as far as its sockets allow, then finishes the ones
// that completed and runs their completion callbacks.
#include <cstddef>
#include <vector>

namespace kelm::engine {

class WebRequest;

class WebRequestPump {
public:
    static void Poll();
    // Requests sent and not yet finished (or finished and waiting for their callback).
    static size_t ActiveCount();

private:
    friend class WebRequest;

    WebRequestPump() = default;
    static WebRequestPump& Instance();

    // Starts the transfer of a configured request; false when curl refuses it.
    bool Add(WebRequest* request);
    // Registers a request that failed before reaching curl, so its callback runs from Poll.
    void AddFinished(WebRequest* request);
    // Detaches a request (finished, aborted or being destroyed); safe to call twice.
    void Remove(WebRequest* request);
    void PollOnce();

    void* multi_ = nullptr;
    std::vector<WebRequest*> requests_;
    bool polling_ = false;
};

}  // namespace kelm::engine
