/*
 * Runs web requests against a small HTTP server on the loopback address and checks results,
 * callbacks, logging and downloaded files. The server answers from replies registered beforehand,
 * some delayed, cut short or dropped, and records what reached it. A request is sent and the world
 * is then stepped; in each frame a driver component polls the pump, which moves transfers on until
 * isDone turns true. Transfers take real time, so the waiting helpers sleep between frames.
 * Completion callbacks are counted, since a finished request calls back once and an aborted one
 * not at all.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequestPump.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::LoopbackHttpServer;
using kelm::test::TempDir;
using Fault = LoopbackHttpServer::Fault;
using Result = WebRequest::Result;

namespace {

// Polls where the frame loop will: in the frame, before routines are resumed.
class WebPumpDriver : public Behaviour {
    KELM_COMPONENT(WebPumpDriver, Behaviour)
public:
    void Update() override { WebRequestPump::Poll(); }
};

// An empty component, needed because a routine is started on a behaviour.
class Host : public Behaviour {
    KELM_COMPONENT(Host, Behaviour)
};

// Sets neither delay nor fault; Delayed and Faulty start from this reply and change just that one
// field.
LoopbackHttpServer::Response Reply(int status, std::string body,
                                   std::vector<std::pair<std::string, std::string>> headers = {}) {
    LoopbackHttpServer::Response r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

LoopbackHttpServer::Response Delayed(double seconds) {
    LoopbackHttpServer::Response r = Reply(200, "late");
    r.delaySeconds = seconds;
    return r;
}

LoopbackHttpServer::Response Faulty(Fault fault, std::string body) {
    LoopbackHttpServer::Response r = Reply(200, std::move(body));
    r.fault = fault;
    return r;
}

// A bound socket that never listens: connecting to it is refused at once.
class ClosedPort {
public:
    ClosedPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The zeroed address asks for port 0, which lets the system choose a free port.
        // getsockname must come after bind to learn which one it was, in network byte order.
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    // Held open until the test is over, because the bound socket keeps another process from taking
    // the port and answering on it.
    ~ClosedPort() { close(fd_); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to be compared as a list.
    // Callers use the full list to notice leftover partial files.
    std::sort(names.begin(), names.end());
    return names;
}

class WebRequestTest : public kelm::test::WorldTest {
protected:
    WebRequestTest() {
        // Without this component nothing polls the pump when frames are stepped. It is made here,
        // before a test can send a request.
        Make("web pump")->AddComponent<WebPumpDriver>();
        server.Serve("/hello", Reply(200, "hello world", {{"Content-Type", "text/plain"}, {"X-Reply", "one"}}));
    }

    // Frames until the condition holds: at most 500, a few real milliseconds apart.
    bool RunUntil(const std::function<bool()>& condition) {
        // The sleeps alone add up to five seconds before giving up. The condition is read after
        // each step, so it sees the state the frame left behind.
        for (int i = 0; i < 500; ++i) {
            Step();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    bool RunUntilDone(const std::shared_ptr<WebRequest>& r) {
        return RunUntil([&] { return r->isDone(); });
    }
    // Sends and counts the completion callbacks.
    std::shared_ptr<WebRequest> Start(std::shared_ptr<WebRequest> r, int& callbacks) {
        // Holds the counter by reference, so the caller's variable must outlive the request.
        // Setting the callback before Send means that a request that fails at once is counted too.
        r->SetOnComplete([&callbacks](WebRequest&) { ++callbacks; });
        r->Send();
        return r;
    }

    // Declared before the server, so it is constructed first and destroyed last.
    LogCapture logs;
    LoopbackHttpServer server;
};

}  // namespace

TEST_F(WebRequestTest, GetKeepsBodyStatusAndHeadersAndCallsBackOnce) {
    int callbacks = 0;
    auto r = WebRequest::Get(server.Url("/hello"));
    r->SetRequestHeader("X-Client", "kelm");
    Start(r, callbacks);
    // No frame has run since Send, so the request must still be open even if the server has
    // already answered.
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->result(), Result::InProgress);

    ASSERT_TRUE(RunUntilDone(r));
    EXPECT_EQ(r->result(), Result::Success);
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "hello world");
    EXPECT_EQ(r->downloadedBytes(), 11u);
    EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);
    // Header names are looked up without regard to case, and an absent one reads as an empty
    // string.
    EXPECT_EQ(r->GetResponseHeader("content-type"), "text/plain");
    EXPECT_EQ(r->GetResponseHeader("X-REPLY"), "one");
    EXPECT_EQ(r->GetResponseHeader("X-Absent"), "");

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/hello");
    EXPECT_EQ(seen[0].Header("x-client"), "kelm");

    // Extra frames after the end would show a callback that is repeated or a request the pump
    // failed to let go of.
    Frames(5);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(WebRequestPump::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, FailuresMapToResultCodeAndErrorText) {
    server.Serve("/missing", Reply(404, "no such page"));
    server.Serve("/broken", Reply(500, "oops"));
    server.Serve("/moved", Reply(302, "", {{"Location", "/hello"}}));
    // Points back at the running server, so the refusal below comes from the scheme and not from a
    // host that cannot be reached.
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/";
    server.Serve("/to-ftp", Reply(302, "", {{"Location", ftp}}));
    server.Serve("/drop", Faulty(Fault::DropConnection, "never sent"));
    server.Serve("/short", Faulty(Fault::ShortBody, "partial"));
    ClosedPort closed;

    struct Case {
        const char* name;
        std::string url;
        Result result;
        long code;          // -1: not checked
        std::string error;  // fragment
        std::string body;
        std::string location;  // of the final response only
    };
    // A followed redirect ends with the headers of /hello, so its Location is empty; a refused one
    // keeps the Location it was given. The bytes of a short body remain readable although the
    // request failed.
    const std::vector<Case> cases = {
        {"not found", server.Url("/missing"), Result::ProtocolError, 404, "HTTP/1.1 404 Not Found", "no such page", ""},
        {"server error", server.Url("/broken"), Result::ProtocolError, 500, "HTTP/1.1 500 Internal Server Error",
         "oops", ""},
        {"redirect followed", server.Url("/moved"), Result::Success, 200, "", "hello world", ""},
        {"redirect off http refused", server.Url("/to-ftp"), Result::ConnectionError, -1, "not supported", "", ftp},
        {"connection dropped", server.Url("/drop"), Result::ConnectionError, 0, "Empty reply", "", ""},
        {"body shorter than promised", server.Url("/short"), Result::ConnectionError, -1, "remaining", "partial", ""},
        {"connection refused", closed.Url("/x"), Result::ConnectionError, 0, "connect", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears earlier warnings so that the count of 1 at the end belongs to this case.
        logs.Clear();
        int callbacks = 0;
        auto r = Start(WebRequest::Get(c.url), callbacks);
        ASSERT_TRUE(RunUntilDone(r));
        EXPECT_EQ(r->result(), c.result);
        if (c.code >= 0) {
            EXPECT_EQ(r->responseCode(), c.code);
        }
        if (c.error.empty()) {
            EXPECT_EQ(r->error(), "");
        } else {
            // Just a fragment is compared, because the rest of the message can vary with the
            // system and the transfer library.
            EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
        }
        EXPECT_EQ(r->text(), c.body);
        EXPECT_EQ(r->GetResponseHeader("Location"), c.location);
        EXPECT_EQ(callbacks, 1);
        // A 404 or 500 is logged like a broken connection: one warning that names the URL.
        if (c.result != Result::Success) {
            EXPECT_EQ(logs.Count(LogLevel::Warning, c.url), 1u);
        }
    }
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsUrlsAreAccepted) {
    const std::vector<std::string> refused = {
        "ftp://127.0.0.1:" + std::to_string(server.port()) + "/hello",
        "file:///etc/hostname",
        "gopher://127.0.0.1:" + std::to_string(server.port()) + "/",
        "127.0.0.1:" + std::to_string(server.port()) + "/hello",
        "",
    };
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        logs.Clear();
        int callbacks = 0;
        auto r = WebRequest::Get(url);
        // Refused when it is created: the request is already finished, with its error logged,
        // before Send is called.
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), Result::ConnectionError);
        EXPECT_FALSE(r->error().empty());
        EXPECT_EQ(logs.Count(LogLevel::Error, "only http and https"), 1u);
        // Sending a refused request still delivers its callback, once, so callers need no second
        // path for bad URLs.
        Start(r, callbacks);
        Frames(3);
        EXPECT_EQ(callbacks, 1);
        EXPECT_TRUE(r->text().empty());
    }
    // Three of the refused URLs name this server's port, so a count of zero shows that nothing
    // went out.
    EXPECT_EQ(server.RequestCount(), 0u);

    // Schemes are case-insensitive.
    auto upper = WebRequest::Get("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/hello");
    upper->Send();
    ASSERT_TRUE(RunUntilDone(upper));
    EXPECT_EQ(upper->result(), Result::Success);
}

TEST_F(WebRequestTest, PostFormEncodesFieldsInTheGivenOrder) {
    server.Serve("/form", Reply(200, "ok"));
    auto r = WebRequest::PostForm(
        server.Url("/form"),
        {{"name", "Ada Lovelace"}, {"b", "1&2=3+4"}, {"a", "\xC3\xA9/?~"}, {"a", "second"}, {"empty", ""}});
    r->Send();
    ASSERT_TRUE(RunUntilDone(r));
    EXPECT_EQ(r->result(), Result::Success);

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    // A space becomes a plus, while &, =, + and ~ are written as percent codes. The accented
    // letter is two UTF-8 bytes and gives %C3%A9. The repeated field stays twice, in order, and
    // the empty one keeps its equals sign.
    EXPECT_EQ(seen[0].body, "name=Ada+Lovelace&b=1%262%3D3%2B4&a=%C3%A9%2F%3F%7E&a=second&empty=");
}

TEST_F(WebRequestTest, PostSendsRawBodyAndHeadersAndLogsNeither) {
    server.Serve("/upload", Reply(500, "rejected"));
    // Past curl's threshold for "Expect: 100-continue", with bytes text would mangle.
    const std::string secret = std::string("secret-body\0\x01\xff", 14) + std::string(2 * 1024 * 1024, 'p');
    // The first 14 bytes include a zero, so the length is given explicitly above and the body is
    // copied by iterators; a C string would end at the zero.
    auto r = WebRequest::Post(server.Url("/upload"), Bytes(secret.begin(), secret.end()), "application/x-kelm");
    r->SetRequestHeader("X-Token", "first-token");
    r->SetRequestHeader("x-token", "tok-value-9");  // replaces, whatever the case
    // A line break in a name or value could start a header line of its own. Both calls are refused
    // whole and logged, so neither X-Split nor Injected reaches the server.
    r->SetRequestHeader("Bad\r\nName", "v");
    r->SetRequestHeader("X-Split", "a\r\nInjected: 1");
    EXPECT_EQ(logs.Count(LogLevel::Error, "header"), 2u);
    r->Send();
    ASSERT_TRUE(RunUntilDone(r));
    EXPECT_EQ(r->result(), Result::ProtocolError);
    EXPECT_EQ(r->responseCode(), 500);

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, secret);
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-kelm");
    EXPECT_EQ(seen[0].Header("X-Token"), "tok-value-9");
    EXPECT_EQ(seen[0].Header("Injected"), "");
    EXPECT_EQ(seen[0].Header("X-Split"), "");
    // No Expect header goes out, so the large body does not wait for an interim answer first.
    EXPECT_EQ(seen[0].Header("Expect"), "");

    // The 500 reply makes sure that a warning is written, which gives the two checks below
    // something to look through.
    EXPECT_GT(logs.Count(LogLevel::Warning, "/upload"), 0u);
    EXPECT_FALSE(logs.Contains("secret-body"));
    EXPECT_FALSE(logs.Contains("tok-value"));
}

TEST_F(WebRequestTest, TimeOutEndsTheRequestAsConnectionError) {
    server.Serve("/slow", Delayed(5.0));
    int callbacks = 0;
    auto r = WebRequest::Get(server.Url("/slow"));
    r->SetTimeout(1);
    // Started before Send so that the whole wait is measured. The limit is 1 second and the reply
    // takes 5; the bounds of 0.9 and 3.0 allow for timer rounding and a slow machine.
    auto began = std::chrono::steady_clock::now();
    Start(r, callbacks);
    ASSERT_TRUE(RunUntilDone(r));
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(r->result(), Result::ConnectionError);
    // No status line came before the limit, so the code stays 0.
    EXPECT_EQ(r->responseCode(), 0);
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 3.0);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(WebRequestTest, AbortFinishesAtOnceAndNeverCallsBack) {
    server.Serve("/slow", Delayed(5.0));
    int callbacks = 0;
    auto r = Start(WebRequest::Get(server.Url("/slow")), callbacks);
    // Waits until the server has the request, so that the abort meets a transfer under way and not
    // one still to be sent.
    ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 1; }));
    r->Abort();
    // Checked with no frame in between: Abort sets the final state and leaves the pump by itself.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), Result::ConnectionError);
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_EQ(WebRequestPump::ActiveCount(), 0u);
    // Gives a late callback twenty frames in which to show up.
    Frames(20);
    EXPECT_EQ(callbacks, 0);

    // Before Send: nothing goes out.
    auto early = WebRequest::Get(server.Url("/hello"));
    early->Abort();
    // An abort before Send is final. The later Send does nothing, and the server's count stays at
    // the one slow request from above.
    Start(early, callbacks);
    Frames(20);
    EXPECT_TRUE(early->isDone());
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(WebRequestTest, RequestsDestroyedInFlightOrInCallbacksLeaveThePumpWorking) {
    server.Serve("/slow", Delayed(5.0));
    auto dropped = WebRequest::Get(server.Url("/slow"));
    dropped->Send();
    auto dropsOther = WebRequest::Get(server.Url("/slow"));
    dropsOther->Send();
    // Both slow requests must be in flight, or dropping them would not touch an active transfer.
    ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 2; }));
    dropped.reset();  // between polls

    auto fast = WebRequest::Get(server.Url("/hello"));
    // Destroys another active request while the pump is in the middle of delivering this callback.
    fast->SetOnComplete([&](WebRequest&) { dropsOther.reset(); });
    fast->Send();
    std::shared_ptr<WebRequest> self = WebRequest::Get(server.Url("/hello"));
    // A flag of its own, since self is null after its callback and can no longer be asked whether
    // it is done.
    bool selfDone = false;
    self->SetOnComplete([&](WebRequest& r) {
        EXPECT_EQ(r.result(), Result::Success);
        self.reset();  // the last owner, from inside its own callback
        selfDone = true;
    });
    self->Send();

    ASSERT_TRUE(RunUntil([&] { return fast->isDone() && selfDone; }));
    EXPECT_EQ(fast->result(), Result::Success);
    EXPECT_EQ(dropsOther, nullptr);
    EXPECT_EQ(self, nullptr);
    // The two slow replies have not arrived, yet their requests are gone from the pump because
    // they were destroyed.
    EXPECT_EQ(WebRequestPump::ActiveCount(), 0u);

    // A further request has to run normally after all these removals.
    auto after = WebRequest::Get(server.Url("/hello"));
    after->Send();
    ASSERT_TRUE(RunUntilDone(after));
    EXPECT_EQ(after->text(), "hello world");
}

TEST_F(WebRequestTest, ProgressAndBytesFollowTheBody) {
    auto slow = Faulty(Fault::SlowBody, std::string(4000, 'x'));
    // Four chunks of 1000 bytes, a tenth of a second apart, are slow beside the 10 ms polling, so
    // some samples fall between 0 and 1.
    slow.chunkBytes = 1000;
    slow.chunkSeconds = 0.1;
    server.Serve("/big", slow);
    auto r = WebRequest::Get(server.Url("/big"));
    r->Send();

    std::vector<float> seen;
    uint64_t lastBytes = 0;
    bool bytesShrank = false;
    ASSERT_TRUE(RunUntil([&] {
        seen.push_back(r->downloadProgress());
        // The |= keeps a single drop in the count on record, even if later samples grow again.
        bytesShrank |= r->downloadedBytes() < lastBytes;
        lastBytes = r->downloadedBytes();
        return r->isDone();
    }));
    EXPECT_EQ(r->result(), Result::Success);
    EXPECT_EQ(r->downloadedBytes(), 4000u);
    EXPECT_EQ(r->text(), std::string(4000, 'x'));
    EXPECT_FALSE(bytesShrank);
    // Samples are taken after each frame up to and including the one that finishes, so progress
    // must not fall and the last sample must be 1.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
}

TEST_F(WebRequestTest, DownloadToFileRenamesOnlyOnSuccess) {
    TempDir source;
    source.Write("pack/data.bin", std::string("file-content"));
    server.ServeFiles(source.path());
    server.Serve("/short", Faulty(Fault::ShortBody, "partial"));

    struct Case {
        const char* name;
        std::string path;
        Result result;
        std::string content;  // of the target afterwards
    };
    const std::vector<Case> cases = {
        {"success", "/pack/data.bin", Result::Success, "file-content"},
        {"not found", "/pack/none.bin", Result::ProtocolError, "previous"},
        {"cut short", "/short", Result::ConnectionError, "previous"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        // The target exists beforehand with other content: success must replace it, and a failure
        // must leave it as it was.
        out.Write("target.bin", std::string("previous"));
        auto r = WebRequest::Get(server.Url(c.path));
        r->DownloadToFile(out / "target.bin");
        r->Send();
        ASSERT_TRUE(RunUntilDone(r));
        EXPECT_EQ(r->result(), c.result);
        // The body goes to the file and is not kept in memory as well.
        EXPECT_TRUE(r->data().empty());
        EXPECT_EQ(out.Read("target.bin"), c.content);
        // The target must be the one file left, so a partial download under another name would
        // fail here on every path.
        EXPECT_EQ(FolderEntries(out.path()), std::vector<std::string>{"target.bin"});
    }
}

TEST_F(WebRequestTest, DownloadToFileLeavesNothingWhenAbortedOrUnwritable) {
    auto slow = Faulty(Fault::SlowBody, std::string(3000, 'y'));
    slow.chunkSeconds = 0.2;
    server.Serve("/big", slow);
    TempDir out;

    auto aborted = WebRequest::Get(server.Url("/big"));
    aborted->DownloadToFile(out / "big.bin");
    aborted->Send();
    // Waits for the first bytes, so that the abort has a download already begun to clean up.
    ASSERT_TRUE(RunUntil([&] { return aborted->downloadedBytes() > 0; }));
    aborted->Abort();
    // Read straight after Abort: the partial file is removed by that call and not by a later poll.
    EXPECT_TRUE(FolderEntries(out.path()).empty());

    int callbacks = 0;
    auto unwritable = WebRequest::Get(server.Url("/hello"));
    // Missing folders are not created. The request fails inside Send, before a frame has run, and
    // its callback is still delivered once.
    unwritable->DownloadToFile(out / "no/such/folder/file.bin");
    Start(unwritable, callbacks);
    EXPECT_TRUE(unwritable->isDone());
    EXPECT_EQ(unwritable->result(), Result::DataProcessingError);
    EXPECT_GT(logs.Count(LogLevel::Error, "no/such/folder"), 0u);
    Frames(2);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(FolderEntries(out.path()).empty());
}

namespace {

// Takes the request by value, so the suspended routine shares ownership of it. The frame number is
// written through a reference, which must outlive the routine.
Routine AwaitRequest(std::shared_ptr<WebRequest> r, int& resumedFrame) {
    co_await r;
    resumedFrame = Time::Current().frameCount();
}

}  // namespace

TEST_F(WebRequestTest, RoutineAwaitingARequestWakesInTheFrameItFinished) {
    auto* host = Make("host")->AddComponent<Host>();
    auto r = WebRequest::Get(server.Url("/hello"));
    r->Send();
    // -1 stands for not yet resumed, which the loop below checks for as long as the request is
    // open.
    int resumedFrame = -1;
    host->StartRoutine(AwaitRequest(r, resumedFrame));

    int doneFrame = -1;
    ASSERT_TRUE(RunUntil([&] {
        if (!r->isDone()) {
            EXPECT_EQ(resumedFrame, -1);
            return false;
        }
        doneFrame = world->time().frameCount();
        return true;
    }));
    EXPECT_EQ(r->result(), Result::Success);
    // The driver polls in Update and routines resume later in the same frame, so both numbers
    // agree. Polling after the routines would wake this one a frame late.
    EXPECT_EQ(resumedFrame, doneFrame);
}
