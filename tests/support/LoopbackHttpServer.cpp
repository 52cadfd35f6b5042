/*
 * Answers HTTP requests over real loopback sockets with canned or file-backed responses that may
 * be slow, short or dropped. The acceptor starts a thread per connection, which parses the
 * request, records it, looks up its path and writes the answer. The routes, folder, request record
 * and thread list are shared under one mutex; no socket call or thread join happens while it is
 * held. Stopping is cooperative: blocking steps are cut into short waits that check the stop flag,
 * or wait on the condition variable that Stop signals.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelm::test {

namespace {

constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kMaxBody = 16 * 1024 * 1024;
constexpr auto kReadLimit = std::chrono::seconds(10);

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Also strips the CR that getline leaves at the end of a header line: " 12\r" becomes "12".
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

bool HasHeader(const std::vector<std::pair<std::string, std::string>>& headers, const std::string& name) {
    for (const auto& h : headers)
        if (Lower(h.first) == name) return true;
    return false;
}

}  // namespace

std::string LoopbackHttpServer::Request::Header(const std::string& name) const {
    std::string key = Lower(name);
    for (const auto& [n, v] : headers)
        if (Lower(n) == key) return v;
    return {};
}

LoopbackHttpServer::LoopbackHttpServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the OS pick a free one; getsockname then writes the chosen port back into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 64) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // The message is taken before close, which may overwrite errno. A throwing constructor
        // runs no destructor, so the socket has to be closed here.
        std::string why = std::strerror(errno);
        close(listenFd_);
        throw std::runtime_error("loopback server: " + why);
    }
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

// A second call returns at once, so the destructor may follow an explicit Stop.
void LoopbackHttpServer::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        // Set under the mutex so that Pause cannot test the flag, miss the notification and then
        // sleep its full time.
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined first: after this no thread is added to connections_, so the swap below takes them
    // all.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The threads are joined without the mutex, because they take it themselves to record,
        // look up and pause.
        connections.swap(connections_);
    }
    for (auto& t : connections) t.join();
    close(listenFd_);
    listenFd_ = -1;
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Serve(const std::string& path, Response response) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(response);
}

void LoopbackHttpServer::ServeFiles(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    folder_ = folder;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t LoopbackHttpServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

void LoopbackHttpServer::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms timeout bounds how long Stop waits for this loop to see the flag.
        if (poll(&p, 1, 20) <= 0) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Bounded sends, so a client that stops reading cannot hold up Stop().
        timeval tv{0, 100 * 1000};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        std::lock_guard<std::mutex> lock(mutex_);
        // The new thread owns fd and closes it on each way out; the thread object stays listed
        // until Stop joins it.
        connections_.emplace_back([this, fd] { ServeConnection(fd); });
    }
}

bool LoopbackHttpServer::Pause(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_.load(); });
    return !stopping_;
}

bool LoopbackHttpServer::SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        if (stopping_) return false;
        // send may take part of the data, so the loop carries on from sent. MSG_NOSIGNAL turns a
        // closed peer into an error return in place of SIGPIPE, which would by default end the
        // test process.
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        // The send timeout shows up as EAGAIN; going round again checks the stop flag and then
        // retries the rest.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Gathers bytes until the head is complete and Content-Length bytes follow it. The deadline covers
// the whole request, so a client trickling bytes cannot extend it. False means malformed, too
// large, late, closed early or stopping.
bool LoopbackHttpServer::ReadRequest(int fd, Request& request) {
    auto deadline = std::chrono::steady_clock::now() + kReadLimit;
    std::string buffer;
    size_t headEnd = std::string::npos;
    size_t bodyLength = 0;
    bool headDone = false;
    for (;;) {
        if (!headDone) {
            headEnd = buffer.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                headDone = true;
                std::istringstream head(buffer.substr(0, headEnd));
                std::string line;
                std::getline(head, line);
                std::istringstream first(line);
                std::string version;
                first >> request.method >> request.target >> version;
                if (request.method.empty() || request.target.empty() || version.rfind("HTTP/1.", 0) != 0) return false;
                request.path = request.target.substr(0, request.target.find('?'));
                while (std::getline(head, line)) {
                    size_t colon = line.find(':');
                    if (colon == std::string::npos) continue;
                    request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
                }
                // Body length is taken from Content-Length alone, so chunked and other transfer
                // codings are refused.
                if (!request.Header("Transfer-Encoding").empty()) return false;
                std::string length = request.Header("Content-Length");
                if (!length.empty()) {
                    char* end = nullptr;
                    unsigned long long n = std::strtoull(length.c_str(), &end, 10);
                    if (*end != '\0' || n > kMaxBody) return false;
                    bodyLength = static_cast<size_t>(n);
                }
                // A client sending this header may hold its body back until the interim answer
                // arrives.
                if (Lower(request.Header("Expect")) == "100-continue" && !SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n"))
                    return false;
            } else if (buffer.size() > kMaxHead) {
                return false;
            }
        }
        // The 4 is the length of the blank-line separator: with headEnd 40 and a body length of 5,
        // the body is bytes 44 to 48 and the buffer needs 49.
        if (headDone && buffer.size() - (headEnd + 4) >= bodyLength) {
            request.body = buffer.substr(headEnd + 4, bodyLength);
            return true;
        }
        if (stopping_ || std::chrono::steady_clock::now() > deadline) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char chunk[16 * 1024];
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

LoopbackHttpServer::Response LoopbackHttpServer::Lookup(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = routes_.find(path); it != routes_.end()) return it->second;
    Response missing;
    missing.status = 404;
    missing.body = "not found";
    if (folder_.empty()) return missing;
    // Drops the leading slash; joining an absolute path to folder_ would discard the folder.
    std::filesystem::path rel = std::filesystem::path(path).relative_path();
    for (const auto& part : rel)
        if (part == "..") return missing;
    std::filesystem::path file = std::filesystem::path(folder_) / rel;
    std::error_code ec;
    if (rel.empty() || !std::filesystem::is_regular_file(file, ec)) return missing;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    Response found;
    found.body = content.str();
    return found;
}

void LoopbackHttpServer::ServeConnection(int fd) {
    Request request;
    if (!ReadRequest(fd, request)) {
        if (!stopping_) SendAll(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        close(fd);
        return;
    }
    {
        // Recorded before the lookup, so requests that end in a 404, a delay or a dropped
        // connection are counted too.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    Response response = Lookup(request.path);
    if ((response.delaySeconds > 0 && !Pause(response.delaySeconds)) || response.fault == Fault::DropConnection) {
        close(fd);
        return;
    }

    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    // A registered Content-Length is sent as it stands, so ShortBody adds its 100 bytes just when
    // none is given: a 20-byte body then promises 120.
    if (!HasHeader(response.headers, "content-length")) {
        size_t promised = response.body.size() + (response.fault == Fault::ShortBody ? 100 : 0);
        head += "Content-Length: " + std::to_string(promised) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";

    bool ok = SendAll(fd, head);
    if (ok && response.fault == Fault::SlowBody) {
        // A step of 0 would never advance the loop.
        size_t step = response.chunkBytes ? response.chunkBytes : 1;
        for (size_t at = 0; ok && at < response.body.size(); at += step) {
            // Pauses fall between pieces, not after the last: 2500 bytes in steps of 1024 go out
            // as 1024, 1024 and 452 with two pauses.
            ok = SendAll(fd, response.body.substr(at, step)) &&
                 (at + step >= response.body.size() || Pause(response.chunkSeconds));
        }
    } else if (ok) {
        SendAll(fd, response.body);
    }
    shutdown(fd, SHUT_WR);
    close(fd);
}

}  // namespace kelm::test
