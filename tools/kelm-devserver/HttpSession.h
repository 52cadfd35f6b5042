#pragma once
// One HTTP/1.1 connection of the dev server: reads one request (head up to 64 KiB, body
// by Content-Length up to 16 MiB), records it, answers GET from the root folder and
// POST /echo with the request body, applies the HTTP fault, and closes the connection.
// Lives on the I/O thread only.
#include <asio.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kelm-devserver/DevServerState.h"

namespace kelm::tools {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(DevServer::State& state, asio::ip::tcp::socket socket);
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void Start();

    // The file a GET path names below root, lexically confined: nullopt (refused) for a
    // path with a ".." segment, a backslash or NUL, or one that is absolute once its
    // leading "/" is taken off. An empty result means the root itself.
    static std::optional<std::string> RelativeFile(const std::string& decodedPath);
    // %XX decoded; nullopt for a broken escape.
    static std::optional<std::string> PercentDecode(const std::string& text);

private:
    struct Response {
        int status = 200;
        std::string contentType = "text/plain";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };

    void OnHead(size_t headBytes);
    void OnRequest();
    Response Answer() const;
    void Send(const Response& response, HttpFault fault);
    void Reset();
    // Reads and drops until the client closes (or the server stops), then closes.
    void Hold();
    void Fail(int status, const std::string& why);
    void CloseSocket();

    DevServer::State& state_;
    asio::ip::tcp::socket socket_;
    asio::streambuf head_;
    HttpRequestRecord request_;
    std::string out_;
    std::array<char, 1024> sink_{};
};

}  // namespace kelm::tools
