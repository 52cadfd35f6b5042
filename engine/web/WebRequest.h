#pragma once
// An HTTP(S) request run by libcurl, finished by WebRequestPump::Poll on the main thread.
//
//   auto req = WebRequest::Get("https://example.org/list.json");
//   req->SetTimeout(6);
//   req->Send();
//   co_await req;                       // inside a routine
//   if (req->result() == WebRequest::Result::Success) Use(req->text());
//
// Only http and https are spoken, also across redirects; any other URL is refused when
// the request is made: it is done at once with a ConnectionError and is never sent.
// The owner keeps the request alive; destroying it in flight cancels the transfer.
// Request bodies are never logged.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/io/ByteStream.h"

struct curl_slist;

namespace kelm::engine {

class WebRequest : public AsyncOperation {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
    using FormFields = std::vector<std::pair<std::string, std::string>>;

    static std::shared_ptr<WebRequest> Get(std::string url);
    // application/x-www-form-urlencoded, fields in the given order.
    static std::shared_ptr<WebRequest> PostForm(std::string url, const FormFields& fields);
    // An empty content type sends application/octet-stream.
    static std::shared_ptr<WebRequest> Post(std::string url, Bytes body, std::string contentType);

    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Setup, before Send(). A header set twice keeps the last value.
    void SetRequestHeader(const std::string& name, const std::string& value);
    // Total time allowed for the whole transfer, in seconds; 0 waits for ever.
    void SetTimeout(int seconds);
    int timeout() const { return timeoutSeconds_; }
    // Streams the body to `path` instead of memory: written beside it under a temporary
    // name, renamed into place only on success and removed otherwise.
    void DownloadToFile(std::string path);
    // Runs once from Poll when the request finishes, unless it was aborted.
    void SetOnComplete(std::function<void(WebRequest&)> callback);

    void Send();
    // Stops the transfer now: done, ConnectionError, and no completion callback.
    void Abort();

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }

    Result result() const { return result_; }
    // HTTP status of the final response; 0 when none arrived.
    long responseCode() const { return responseCode_; }
    // curl's text for transport errors, the status line ("HTTP/1.1 404 Not Found") for HTTP errors.
    const std::string& error() const { return error_; }
    // 0..1 while the length is known, 0 while it is not; 1 once it succeeded.
    float downloadProgress() const;
    float progress() const override { return isDone() ? 1.0f : downloadProgress(); }
    uint64_t downloadedBytes() const { return downloaded_; }

    // The body kept in memory (empty when streamed to a file).
    const Bytes& data() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    // Header of the final response, case-insensitive; empty when absent. Repeats are joined by ", ".
    std::string GetResponseHeader(const std::string& name) const;

private:
    friend class WebRequestPump;

    WebRequest(std::string method, std::string url);

    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);

    bool Configure();
    bool OpenTempFile();
    // Closes the temporary file and renames it into place (keep) or removes it.
    bool CloseTempFile(bool keep);
    // Called by the pump when curl reports the transfer finished.
    void TransferDone(int curlCode);
    void Fail(Result result, std::string error);
    // Fails a request that never reached curl; its callback still runs from the next Poll.
    void FailBeforeTransfer(Result result, std::string error);
    void Notify();
    void ReleaseHandle();

    std::string method_;
    std::string url_;
    Bytes requestBody_;
    std::vector<std::pair<std::string, std::string>> requestHeaders_;
    int timeoutSeconds_ = 0;
    std::string filePath_;
    std::function<void(WebRequest&)> onComplete_;

    void* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    char errorBuffer_[256] = {};  // CURL_ERROR_SIZE

    std::string tempPath_;
    void* tempFile_ = nullptr;  // FILE*
    std::string writeError_;

    bool sent_ = false;
    bool aborted_ = false;
    bool notifyPending_ = false;
    Result result_ = Result::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::string statusLine_;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;  // lower-case names
    Bytes body_;
    uint64_t downloaded_ = 0;
    int64_t expectedLength_ = -1;
};

}  // namespace kelm::engine
