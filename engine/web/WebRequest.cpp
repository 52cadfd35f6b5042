/*
 * Runs one HTTP or HTTPS exchange through a libcurl easy handle, from checked setup to a result
 * and at most one callback. Send freezes the setup, opens a temporary file if the body goes to
 * disk, configures the handle and gives it to WebRequestPump. While the pump polls, curl calls
 * OnHeader and OnBody; TransferDone then turns curl's code and the HTTP status into a result, and
 * Notify runs the callback. Curl holds raw pointers into the request, so the handle must be
 * released before the members it uses.
 */
#include "engine/web/WebRequest.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/web/WebRequestPump.h"

namespace kelm::engine {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::string SchemeOf(const std::string& url) {
    size_t p = url.find("://");
    return p == std::string::npos ? std::string() : Lower(std::string_view(url).substr(0, p));
}

bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminating NUL, so the second test is what rejects a zero byte.
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool ValidHeaderName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), IsTokenChar);
}

bool ValidHeaderValue(const std::string& value) {
    // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
    // A line break in a value would start a new header line.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// application/x-www-form-urlencoded: space as '+', everything but [*-._0-9A-Za-z] as %XX.
void AppendFormEscaped(std::string& out, const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    // Unsigned bytes keep both hex indexes within 0 to 15. '&' is 0x26 and becomes "%26"; a
    // two-byte UTF-8 letter becomes two escapes.
    for (unsigned char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
            c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

}  // namespace

WebRequest::WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {
    std::string scheme = SchemeOf(url_);
    if (scheme != "http" && scheme != "https") {
        Log::ErrorF("WebRequest {0} {1}: refused, only http and https URLs are allowed", method_, url_);
        // A refused URL leaves the request done from the start, with no callback queued yet; a
        // later Send queues it.
        Fail(Result::ConnectionError,
             scheme.empty() ? std::string("URL has no scheme") : "Unsupported protocol: " + scheme);
    }
}

WebRequest::~WebRequest() {
    if (sent_) WebRequestPump::Instance().Remove(this);
    ReleaseHandle();
    CloseTempFile(false);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const FormFields& fields) {
    auto r = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
    std::string body;
    for (const auto& [name, value] : fields) {
        // An empty body means this is the first field, since even an empty name has added "=" by
        // the second. The field "a b" with the value "1&2" gives "a+b=1%262".
        if (!body.empty()) body += '&';
        AppendFormEscaped(body, name);
        body += '=';
        AppendFormEscaped(body, value);
    }
    r->requestBody_.assign(body.begin(), body.end());
    r->requestHeaders_.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, Bytes body, std::string contentType) {
    auto r = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
    r->requestBody_ = std::move(body);
    r->SetRequestHeader("Content-Type", contentType.empty() ? "application/octet-stream" : contentType);
    return r;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (sent_) {
        Log::WarningF("WebRequest {0} {1}: header {2} set after Send, ignored", method_, url_, name);
        return;
    }
    // Values may hold credentials: only the name is ever logged.
    if (!ValidHeaderName(name)) {
        Log::ErrorF("WebRequest {0} {1}: invalid request header name, ignored", method_, url_);
        return;
    }
    if (!ValidHeaderValue(value)) {
        Log::ErrorF("WebRequest {0} {1}: request header {2} has a line break, ignored", method_, url_, name);
        return;
    }
    std::string key = Lower(name);
    for (auto& h : requestHeaders_) {
        // The match ignores case and replaces in place, so "content-type" overrides the
        // Content-Type that PostForm or Post has set.
        if (Lower(h.first) == key) {
            h = {name, value};
            return;
        }
    }
    requestHeaders_.emplace_back(name, value);
}

void WebRequest::SetTimeout(int seconds) {
    if (sent_) {
        Log::WarningF("WebRequest {0} {1}: time-out set after Send, ignored", method_, url_);
        return;
    }
    if (seconds < 0) {
        Log::WarningF("WebRequest {0} {1}: negative time-out {2}, using none", method_, url_, seconds);
        seconds = 0;
    }
    timeoutSeconds_ = seconds;
}

void WebRequest::DownloadToFile(std::string path) {
    if (sent_) {
        Log::WarningF("WebRequest {0} {1}: DownloadToFile after Send, ignored", method_, url_);
        return;
    }
    filePath_ = std::move(path);
}

void WebRequest::SetOnComplete(std::function<void(WebRequest&)> callback) {
    if (aborted_) return;
    onComplete_ = std::move(callback);
}

void WebRequest::Send() {
    if (sent_) {
        Log::WarningF("WebRequest {0} {1}: already sent", method_, url_);
        return;
    }
    // Set before anything can fail: from here the setup methods refuse changes, and a failed
    // request can't be sent a second time.
    sent_ = true;
    if (aborted_) return;
    if (isDone()) {  // refused when made
        FailBeforeTransfer(result_, error_);
        return;
    }
    if (!filePath_.empty() && !OpenTempFile()) {
        Log::ErrorF("WebRequest {0} {1}: {2}", method_, url_, writeError_);
        FailBeforeTransfer(Result::DataProcessingError, writeError_);
        return;
    }
    // Configure must come first because Add refuses a request without an easy handle. If either
    // fails, the handle and the temporary file are given up before the failure is queued.
    if (!Configure() || !WebRequestPump::Instance().Add(this)) {
        ReleaseHandle();
        CloseTempFile(false);
        Log::ErrorF("WebRequest {0} {1}: could not start the transfer", method_, url_);
        FailBeforeTransfer(Result::ConnectionError, "Could not start the transfer");
    }
}

void WebRequest::Abort() {
    if (aborted_) return;
    // Notify runs the callback from a local variable, so clearing the member doesn't destroy the
    // running function when Abort is called from inside it.
    onComplete_ = nullptr;
    if (isDone()) {
        // Finished but its callback not yet run: the caller no longer wants it.
        if (notifyPending_) {
            notifyPending_ = false;
            WebRequestPump::Instance().Remove(this);
        }
        return;
    }
    aborted_ = true;
    // The handle is released before the file is closed, so curl can't call OnBody for a file that
    // is gone.
    if (sent_) WebRequestPump::Instance().Remove(this);
    CloseTempFile(false);
    Log::InfoF("WebRequest {0} {1}: aborted", method_, url_);
    Fail(Result::ConnectionError, "Request aborted");
}

float WebRequest::downloadProgress() const {
    if (result_ == Result::Success) return 1.0f;
    // Covers both an unknown length (-1) and a length of zero. With a known length, 512 of 2048
    // bytes gives 0.25.
    if (expectedLength_ <= 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(downloaded_) / static_cast<double>(expectedLength_)));
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    std::string key = Lower(name);
    for (const auto& [n, v] : responseHeaders_)
        if (n == key) return v;
    return {};
}

bool WebRequest::Configure() {
    static_assert(sizeof(errorBuffer_) >= CURL_ERROR_SIZE);
    CURL* easy = curl_easy_init();
    if (!easy) return false;
    easy_ = easy;

    bool ok = true;
    auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK; };
    set(CURLOPT_URL, url_.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 10L);
    set(CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for resolver time-outs in a game process
    set(CURLOPT_ERRORBUFFER, errorBuffer_);
    set(CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    if (timeoutSeconds_ > 0) set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_) * 1000L);
    // Curl keeps only a pointer to the POST body, so requestBody_ must stay unchanged until the
    // handle is released. The size is passed separately, so a body may contain zero bytes.
    if (method_ == "POST") {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
        set(CURLOPT_POSTFIELDS, requestBody_.empty() ? "" : reinterpret_cast<const char*>(requestBody_.data()));
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }

    // No "Expect: 100-continue": it costs a round trip (or a second's stall) per large POST.
    headerList_ = curl_slist_append(headerList_, "Expect:");
    for (const auto& [name, value] : requestHeaders_) {
        // "Name;" is curl's way to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        // A failed append returns null and leaves the old list allocated, so the result is checked
        // before headerList_ is overwritten; otherwise that list would leak.
        curl_slist* next = curl_slist_append(headerList_, line.c_str());
        if (!next) return false;
        headerList_ = next;
    }
    if (!headerList_) return false;
    set(CURLOPT_HTTPHEADER, headerList_);
    return ok;
}

bool WebRequest::OpenTempFile() {
    // Staying in the target's directory means the final rename need not cross file systems, which
    // rename can't do. mkstemp replaces the six X's in this string with the name it chose.
    std::string pattern = filePath_ + ".part-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        writeError_ = "cannot create a file beside " + filePath_ + ": " + std::strerror(errno);
        return false;
    }
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        writeError_ = "cannot open " + pattern + ": " + std::strerror(errno);
        close(fd);
        std::remove(pattern.c_str());
        return false;
    }
    // Set only once the file is open; CloseTempFile takes a non-empty path as the sign that there
    // is something to finish.
    tempPath_ = std::move(pattern);
    tempFile_ = f;
    return true;
}

bool WebRequest::CloseTempFile(bool keep) {
    if (tempPath_.empty()) return true;
    bool ok = true;
    if (tempFile_) {
        // fclose flushes buffered bytes, so a full disk may show up only here. The failure matters
        // only when the file is to be kept.
        if (std::fclose(static_cast<FILE*>(tempFile_)) != 0 && keep) {
            writeError_ = "cannot write " + filePath_ + ": " + std::strerror(errno);
            ok = false;
        }
        tempFile_ = nullptr;
    }
    if (keep && ok && std::rename(tempPath_.c_str(), filePath_.c_str()) != 0) {
        writeError_ = "cannot move the download into " + filePath_ + ": " + std::strerror(errno);
        ok = false;
    }
    // A failed close or rename removes the partial file too, and whatever was at filePath_ before
    // stays as it was.
    if (!keep || !ok) std::remove(tempPath_.c_str());
    tempPath_.clear();
    return ok;
}

size_t WebRequest::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    size_t n = size * count;
    // Curl reports -1 while the length is unknown, so the value stays negative and the next chunk
    // asks again.
    if (r->expectedLength_ < 0) {
        curl_off_t length = -1;
        if (curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
            r->expectedLength_ = length;
    }
    if (r->tempFile_) {
        if (std::fwrite(data, 1, n, static_cast<FILE*>(r->tempFile_)) != n) {
            r->writeError_ = "cannot write " + r->filePath_ + ": " + std::strerror(errno);
            return 0;  // curl stops with CURLE_WRITE_ERROR
        }
    } else {
        r->body_.insert(r->body_.end(), data, data + n);
    }
    r->downloaded_ += n;
    return n;
}

size_t WebRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    size_t n = size * count;
    std::string_view line = Trim(std::string_view(data, n));
    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect): only the final one's headers count.
        r->statusLine_ = std::string(line);
        r->responseHeaders_.clear();
        r->expectedLength_ = -1;
        return n;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name = Lower(Trim(line.substr(0, colon)));
    std::string value(Trim(line.substr(colon + 1)));
    for (auto& [k, v] : r->responseHeaders_) {
        if (k == name) {
            v += ", " + value;
            return n;
        }
    }
    r->responseHeaders_.emplace_back(std::move(name), std::move(value));
    return n;
}

void WebRequest::TransferDone(int curlCode) {
    long status = 0;
    if (easy_ && curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        responseCode_ = status;
    // The status had to be read first, since the handle is gone after this; errorBuffer_ is a
    // member and keeps curl's text.
    ReleaseHandle();
    notifyPending_ = true;

    auto code = static_cast<CURLcode>(curlCode);
    // Curl counts a 404 as a completed transfer, so the status has to decide. A partial file is
    // removed, but an error body held in memory stays readable through data().
    if (code == CURLE_OK && responseCode_ >= 400) {
        CloseTempFile(false);
        Fail(Result::ProtocolError, statusLine_.empty() ? "HTTP " + std::to_string(responseCode_) : statusLine_);
    } else if (code == CURLE_OK) {
        // Success waits for the close and the rename, so a successful file download is already
        // complete at its final path.
        if (CloseTempFile(true)) {
            result_ = Result::Success;
            Complete();
            return;
        }
        Fail(Result::DataProcessingError, writeError_);
    } else {
        CloseTempFile(false);
        // OnBody fills writeError_ before it stops curl, which tells a disk fault apart from a
        // connection fault.
        if (code == CURLE_WRITE_ERROR && !writeError_.empty())
            Fail(Result::DataProcessingError, writeError_);
        else if (code == CURLE_BAD_CONTENT_ENCODING)
            Fail(Result::DataProcessingError, errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code));
        else
            Fail(Result::ConnectionError, errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code));
    }
    Log::WarningF("WebRequest {0} {1} failed: {2}", method_, url_, error_);
}

void WebRequest::Fail(Result result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    Complete();
}

void WebRequest::FailBeforeTransfer(Result result, std::string error) {
    // The request is done at once, but its callback is left to the pump, so it never runs inside
    // the caller's Send.
    Fail(result, std::move(error));
    notifyPending_ = true;
    WebRequestPump::Instance().AddFinished(this);
}

void WebRequest::Notify() {
    notifyPending_ = false;
    // Moved out first: the callback may destroy this request.
    auto callback = std::move(onComplete_);
    // A moved-from std::function is in an unspecified state, so it is cleared explicitly.
    onComplete_ = nullptr;
    if (!callback) return;
    try {
        // No member may be touched after this call, since the request may be gone. Catching
        // everything here also lets PollOnce go on and clear polling_.
        callback(*this);
    } catch (const std::exception& e) {
        Log::ErrorF("WebRequest completion callback failed: {0}", e.what());
    } catch (...) {
        Log::Error("WebRequest completion callback failed with an unknown exception");
    }
}

void WebRequest::ReleaseHandle() {
    // The easy handle leaves the multi handle before it is cleaned up, and the header list it
    // points to is freed last. Both pointers are nulled, so repeated calls do nothing.
    if (easy_) {
        if (void* multi = WebRequestPump::Instance().multi_)
            curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(easy_));
        curl_easy_cleanup(static_cast<CURL*>(easy_));
        easy_ = nullptr;
    }
    if (headerList_) {
        curl_slist_free_all(headerList_);
        headerList_ = nullptr;
    }
}

}  // namespace kelm::engine
