#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (port chosen by the OS) for request tests.
//
// Serves registered paths and, optionally, files from a folder; records every request it
// read. One thread accepts, one thread serves each connection; every connection is closed
// after its response. Delays and slow bodies wake up at once when the server stops, and
// the destructor stops and joins everything.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kelm::test {

class LoopbackHttpServer {
public:
    enum class Fault {
        None,
        SlowBody,        // the body goes out in chunkBytes pieces, chunkSeconds apart
        ShortBody,       // Content-Length promises more than is sent, then the connection closes
        DropConnection,  // the connection closes without a byte of response
    };

    struct Response {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        double delaySeconds = 0;  // before anything is sent
        Fault fault = Fault::None;
        size_t chunkBytes = 1024;
        double chunkSeconds = 0.05;
    };

    struct Request {
        std::string method;
        std::string target;  // as sent, query included
        std::string path;    // target without the query
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // Case-insensitive; empty when absent.
        std::string Header(const std::string& name) const;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;

    void Serve(const std::string& path, Response response);
    // GET of a path not registered reads the file below `folder`, if any.
    void ServeFiles(const std::string& folder);

    std::vector<Request> Requests() const;
    size_t RequestCount() const;

    void Stop();

private:
    void AcceptLoop();
    void ServeConnection(int fd);
    bool ReadRequest(int fd, Request& request);
    Response Lookup(const std::string& path) const;
    bool SendAll(int fd, const std::string& data);
    // Sleeps up to `seconds`; false once the server is stopping.
    bool Pause(double seconds);

    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, Response> routes_;
    std::string folder_;
    std::vector<Request> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace kelm::test
