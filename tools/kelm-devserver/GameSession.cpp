#include "kelm-devserver/GameSession.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"
#include "net/Frames.h"

namespace kelm::tools {

using engine::Log;

GameSession::GameSession(DevServer::State& state, asio::ip::tcp::socket socket)
    : state_(state), socket_(std::move(socket)), timer_(socket_.get_executor()) {
    state_.RecordAccepted();
}

GameSession::~GameSession() { Close(); }

void GameSession::Start() {
    const DevServerOptions& o = state_.options;
    if (o.socketMode == SocketMode::Misbehave) {
        if (o.fault == SocketFault::CloseOnAccept) {
            Log::Info("devserver: closing the connection at once (misbehave close)");
            Close();
            return;
        }
        engine::Bytes damaged = DevServer::FaultBytes(o.fault);
        if (!damaged.empty()) {
            Log::InfoF("devserver: sending a damaged frame ({0})", SocketFaultName(o.fault));
            Send(std::move(damaged));
        }
    } else if (o.socketMode == SocketMode::Script && state_.script) {
        SendScripted(state_.script->OnConnect());
    }
    ReadNext();
}

void GameSession::Send(engine::Bytes bytes) {
    if (closed_ || bytes.empty()) return;
    out_.push_back({std::move(bytes)});
    WriteNext();
}

void GameSession::Close() {
    if (closed_) return;
    closed_ = true;
    // Counted first, so that a client seeing the close also sees the count.
    state_.RecordClosed();
    out_.clear();
    asio::error_code ec;
    timer_.cancel();
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
}

void GameSession::ReadNext() {
    if (closed_) return;
    socket_.async_read_some(asio::buffer(block_), [self = shared_from_this()](asio::error_code ec, size_t count) {
        if (self->closed_) return;
        if (ec) {
            if (ec != asio::error::eof) Log::WarningF("devserver: game read failed: {0}", ec.message());
            self->Close();
            return;
        }
        self->OnBlock(count);
        self->ReadNext();
    });
}

void GameSession::OnBlock(size_t count) {
    try {
        assembler_.Append(block_.data(), count, [this](const uint8_t* frame, size_t length) {
            net::Message message = net::DecodeClientFrame(frame, length);
            state_.RecordMessage(message);
            Reply(message);
        });
    } catch (const std::exception& e) {
        Log::WarningF("devserver: bad client frame, closing the connection: {0}", e.what());
        Close();
    }
}

void GameSession::Reply(const net::Message& request) {
    const DevServerOptions& o = state_.options;
    switch (o.socketMode) {
        case SocketMode::Script:
            if (state_.script) SendScripted(state_.script->OnMessage(request));
            return;
        case SocketMode::Echo:
        case SocketMode::Misbehave:
            SendFrame(
                net::EncodeServerFrame(o.echoPacketId, {{request.ReqId, request.MsgName, request.Data}}, o.echoGzip));
            return;
    }
}

void GameSession::SendFrame(const engine::Bytes& frame) {
    const DevServerOptions& o = state_.options;
    std::vector<size_t> cuts;  // piece boundaries inside the frame
    if (o.socketMode == SocketMode::Misbehave && o.fault == SocketFault::SplitFrames) {
        // Inside the length field, after the flag, and halfway through the payload.
        for (size_t cut : {size_t{2}, size_t{5}, 5 + (frame.size() - std::min<size_t>(frame.size(), 5)) / 2})
            if (cut < frame.size() && (cuts.empty() || cut > cuts.back())) cuts.push_back(cut);
    } else if (o.socketMode == SocketMode::Misbehave && o.fault == SocketFault::ByteByByte) {
        for (size_t cut = 1; cut < frame.size(); ++cut) cuts.push_back(cut);
    }
    cuts.push_back(frame.size());
    size_t from = 0;
    for (size_t to : cuts) {
        out_.push_back({engine::Bytes(frame.begin() + from, frame.begin() + to),
                        from ? o.pieceDelay : std::chrono::milliseconds{0}});
        from = to;
    }
    WriteNext();
}

void GameSession::SendScripted(const ScriptReply& reply) {
    if (closed_) return;
    for (const engine::Bytes& write : reply.writes) out_.push_back({write});
    if (reply.close) out_.push_back({{}, std::chrono::milliseconds{0}, true});
    WriteNext();
}

void GameSession::WriteNext() {
    if (closed_ || writing_ || out_.empty()) return;
    Piece& piece = out_.front();
    if (piece.close) {
        Log::Info("devserver: closing the connection (script)");
        Close();
        return;
    }
    writing_ = true;
    auto self = shared_from_this();
    if (piece.delay.count() > 0) {
        timer_.expires_after(piece.delay);
        piece.delay = std::chrono::milliseconds{0};
        timer_.async_wait([self](asio::error_code ec) {
            self->writing_ = false;
            if (!ec) self->WriteNext();
        });
        return;
    }
    asio::async_write(socket_, asio::buffer(piece.bytes), [self](asio::error_code ec, size_t) {
        self->writing_ = false;
        if (self->closed_) return;
        if (ec) {
            Log::WarningF("devserver: game write failed: {0}", ec.message());
            self->Close();
            return;
        }
        self->out_.pop_front();
        self->WriteNext();
    });
}

}  // namespace kelm::tools
