#include "kelm-devserver/HttpSession.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "kelm-devserver/TextParsing.h"

namespace kelm::tools {

using engine::Log;

namespace {

constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kMaxBody = 16 * 1024 * 1024;

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        default:
            return "Status";
    }
}

std::string ContentTypeFor(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    if (ext == ".txt" || ext == ".lua") return "text/plain";
    if (ext == ".json") return "application/json";
    if (ext == ".html") return "text/html";
    if (ext == ".png") return "image/png";
    return "application/octet-stream";
}

// The target as logged: without its query, which may carry tokens.
std::string Shown(const std::string& target) { return target.substr(0, target.find('?')); }

}  // namespace

HttpSession::HttpSession(DevServer::State& state, asio::ip::tcp::socket socket)
    : state_(state), socket_(std::move(socket)), head_(kMaxHead) {}

std::optional<std::string> HttpSession::PercentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::optional<std::string> HttpSession::RelativeFile(const std::string& decodedPath) {
    if (decodedPath.empty() || decodedPath.front() != '/') return std::nullopt;
    std::string rel = decodedPath.substr(1);
    if (!rel.empty() && rel.front() == '/') return std::nullopt;
    if (rel.find('\\') != std::string::npos || rel.find('\0') != std::string::npos) return std::nullopt;
    std::string out;
    std::istringstream parts(rel);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part == "..") return std::nullopt;
        if (part.empty() || part == ".") continue;
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

void HttpSession::Start() {
    asio::async_read_until(socket_, head_, "\r\n\r\n", [self = shared_from_this()](asio::error_code ec, size_t n) {
        if (ec == asio::error::not_found) return self->Fail(431, "request head above 64 KiB");
        if (ec) return;  // the client went away before a whole head
        self->OnHead(n);
    });
}

void HttpSession::OnHead(size_t headBytes) {
    std::string head(asio::buffers_begin(head_.data()), asio::buffers_begin(head_.data()) + headBytes);
    head_.consume(headBytes);
    std::istringstream lines(head);
    std::string line, version;
    std::getline(lines, line);
    std::istringstream first(line);
    first >> request_.method >> request_.target >> version;
    if (request_.method.empty() || request_.target.empty() || !version.starts_with("HTTP/1."))
        return Fail(400, "bad request line");
    while (std::getline(lines, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        request_.headers.emplace_back(Trim(std::string_view(line).substr(0, colon)),
                                      Trim(std::string_view(line).substr(colon + 1)));
    }
    auto path = PercentDecode(request_.target.substr(0, request_.target.find('?')));
    if (!path) return Fail(400, "bad percent escape in the target");
    request_.path = *path;
    if (!request_.Header("Transfer-Encoding").empty()) return Fail(501, "chunked request bodies are not served");

    size_t length = 0;
    if (std::string cl = request_.Header("Content-Length"); !cl.empty()) {
        auto n = ParseNumber<unsigned long long>(cl);
        if (!n) return Fail(400, "bad Content-Length");
        if (*n > kMaxBody) return Fail(413, "request body above 16 MiB");
        length = static_cast<size_t>(*n);
    }
    // What already arrived behind the head is the start of the body.
    size_t have = std::min(length, head_.size());
    request_.body.assign(asio::buffers_begin(head_.data()), asio::buffers_begin(head_.data()) + have);
    request_.body.resize(length);

    auto self = shared_from_this();
    auto readBody = [self, have, length] {
        asio::async_read(self->socket_, asio::buffer(self->request_.body.data() + have, length - have),
                         [self](asio::error_code ec, size_t) {
                             if (!ec) self->OnRequest();
                         });
    };
    bool expectContinue = request_.Header("Expect") == "100-continue";
    if (have == length || !expectContinue) return readBody();
    out_ = "HTTP/1.1 100 Continue\r\n\r\n";
    asio::async_write(socket_, asio::buffer(out_), [readBody](asio::error_code ec, size_t) {
        if (!ec) readBody();
    });
}

void HttpSession::OnRequest() {
    state_.RecordRequest(request_);
    HttpFault fault = state_.FaultFor(request_.path);
    if (fault == HttpFault::Reset) {
        Log::InfoF("devserver: {0} {1} -> reset", request_.method, Shown(request_.target));
        return Reset();
    }
    Response response;
    if (fault == HttpFault::Status404 || fault == HttpFault::Status500) {
        response.status = fault == HttpFault::Status404 ? 404 : 500;
        response.body = fault == HttpFault::Status404 ? "not found" : "server error";
    } else {
        response = Answer();
    }
    Log::InfoF("devserver: {0} {1} -> {2}", request_.method, Shown(request_.target), response.status);
    Send(response, fault);
}

HttpSession::Response HttpSession::Answer() const {
    Response r;
    if (request_.method == "POST") {
        if (request_.path != "/echo") {
            r.status = 404;
            r.body = "not found";
            return r;
        }
        std::string type = request_.Header("Content-Type");
        r.contentType = type.empty() ? "application/octet-stream" : type;
        r.headers.emplace_back(kEchoContentTypeHeader, type);
        r.body = request_.body;
        return r;
    }
    if (request_.method != "GET") {
        r.status = 405;
        r.headers.emplace_back("Allow", "GET, POST");
        r.body = "method not allowed";
        return r;
    }
    auto rel = RelativeFile(request_.path);
    if (!rel) {
        Log::WarningF("devserver: refused a path outside the root: {0}", Shown(request_.target));
        r.status = 403;
        r.body = "forbidden";
        return r;
    }
    std::error_code ec;
    std::filesystem::path file = std::filesystem::path(state_.options.httpRoot) / *rel;
    if (state_.options.httpRoot.empty() || rel->empty() || !std::filesystem::is_regular_file(file, ec)) {
        r.status = 404;
        r.body = "not found";
        return r;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in) {
        Log::WarningF("devserver: cannot read {0}", file.string());
        r.status = 500;
        r.body = "cannot read the file";
        return r;
    }
    r.contentType = ContentTypeFor(file);
    r.body = content.str();
    return r;
}

void HttpSession::Send(const Response& response, HttpFault fault) {
    out_ = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    out_ += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.headers) out_ += name + ": " + value + "\r\n";
    out_ += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    bool partial = fault == HttpFault::Stall || fault == HttpFault::CutOff;
    out_.append(response.body, 0, partial ? response.body.size() / 2 : response.body.size());
    asio::async_write(socket_, asio::buffer(out_), [self = shared_from_this(), fault](asio::error_code ec, size_t) {
        if (ec) return self->CloseSocket();
        // The end of the response (or of its cut-off part) is a FIN; the socket closes once
        // the client has closed too, so that nothing it still sends turns into a reset that
        // would discard the response.
        asio::error_code ignored;
        if (fault != HttpFault::Stall) self->socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        self->Hold();
    });
}

void HttpSession::Reset() {
    asio::error_code ec;
    socket_.set_option(asio::socket_base::linger(true, 0), ec);
    socket_.close(ec);
}

void HttpSession::Hold() {
    socket_.async_read_some(asio::buffer(sink_), [self = shared_from_this()](asio::error_code ec, size_t) {
        if (ec) return self->CloseSocket();
        self->Hold();
    });
}

void HttpSession::Fail(int status, const std::string& why) {
    Log::WarningF("devserver: bad HTTP request ({0}): {1}", status, why);
    Response r;
    r.status = status;
    r.body = why;
    Send(r, HttpFault::None);
}

void HttpSession::CloseSocket() {
    asio::error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
}

}  // namespace kelm::tools
