/*
 * Owns the process-wide curl multi handle and moves sent requests forward from the world's service
 * poll. Each poll first lets curl do its socket work, then turns finished transfers into results,
 * and only then runs completion callbacks, including those of requests that failed before reaching
 * curl. The list holds raw pointers without ownership, so a sent request must remove itself before
 * it is destroyed, as its destructor does.
 */
#include "engine/web/WebRequestPump.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/web/WebRequest.h"

namespace kelm::engine {

WebRequestPump& WebRequestPump::Instance() {
    // Built once per process (curl_global_init included) and never destroyed: requests
    // held by other statics may still detach during exit.
    static WebRequestPump* pump = [] {
        auto* p = new WebRequestPump();
        World::AddServicePoll(&WebRequestPump::Poll);
        CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK) {
            Log::ErrorF("web requests: curl_global_init failed: {0}", curl_easy_strerror(rc));
            // With multi_ still null, Add refuses each request, which then fails through
            // AddFinished. Poll is already registered, so the callbacks still run.
            return p;
        }
        p->multi_ = curl_multi_init();
        if (!p->multi_) Log::Error("web requests: curl_multi_init failed");
        return p;
    }();
    return *pump;
}

void WebRequestPump::Poll() { Instance().PollOnce(); }

size_t WebRequestPump::ActiveCount() { return Instance().requests_.size(); }

bool WebRequestPump::Add(WebRequest* request) {
    if (!multi_ || !request->easy_) return false;
    CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request->easy_));
    if (rc != CURLM_OK) {
        Log::ErrorF("web requests: curl_multi_add_handle failed: {0}", curl_multi_strerror(rc));
        return false;
    }
    requests_.push_back(request);
    return true;
}

void WebRequestPump::AddFinished(WebRequest* request) {
    if (std::find(requests_.begin(), requests_.end(), request) == requests_.end()) requests_.push_back(request);
}

void WebRequestPump::Remove(WebRequest* request) {
    std::erase(requests_, request);
    request->ReleaseHandle();
}

void WebRequestPump::PollOnce() {
    if (polling_) {
        Log::Warning("WebRequestPump::Poll called from a completion callback; ignored");
        return;
    }
    if (requests_.empty()) return;
    polling_ = true;

    if (multi_) {
        int running = 0;
        CURLMcode rc = curl_multi_perform(static_cast<CURLM*>(multi_), &running);
        if (rc != CURLM_OK) Log::ErrorF("web requests: curl_multi_perform failed: {0}", curl_multi_strerror(rc));
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The message dies with its handle: copy it before the request releases the handle.
            void* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = std::find_if(requests_.begin(), requests_.end(), [&](WebRequest* r) { return r->easy_ == easy; });
            // TransferDone releases the curl handle, but the request stays in the list so that the
            // loop below can find it.
            if (it != requests_.end()) (*it)->TransferDone(code);
        }
    }

    // Callbacks may send, abort or destroy any request, so each one is looked up again.
    std::vector<WebRequest*> finished;
    // Collected before any callback runs, so a request that fails inside one waits for the next
    // poll.
    for (WebRequest* r : requests_)
        if (r->notifyPending_) finished.push_back(r);
    for (WebRequest* r : finished) {
        auto it = std::find(requests_.begin(), requests_.end(), r);
        if (it == requests_.end() || !(*it)->notifyPending_) continue;
        // Erased before Notify, because the callback may change the list or destroy r, which isn't
        // touched afterwards.
        requests_.erase(it);
        r->Notify();
    }
    polling_ = false;
}

}  // namespace kelm::engine
