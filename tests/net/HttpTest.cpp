// NetworkManager's one-shot HTTP requests against loopback servers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/web/WebRequestPump.h"
#include "net/NetworkManager.h"
#include "net/support/NetTest.h"
#include "net/support/StalledListener.h"
#include "support/LoopbackHttpServer.h"

using namespace kelm;
using engine::LogLevel;
using net::NetworkManager;
using test::LoopbackHttpServer;

namespace {

constexpr const char* kJson = "application/json;charset=utf-8";

LoopbackHttpServer::Response Reply(int status, std::string body) {
    LoopbackHttpServer::Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// Each test has its own loopback server. A test sets up a path on it, hands the manager a callback
// from Record and then steps frames until its Answer changes, so results are read only after the
// callback has run on the stepped frames.
class HttpTest : public test::NetTest {
protected:
    // Counts the calls instead of keeping a flag, so a callback that runs twice shows up; error
    // and text hold what the latest call gave.
    struct Answer {
        int calls = 0;
        std::string error, text;
    };

    // The callback holds a reference, so the Answer must outlive the request. The tests declare it
    // before the request starts.
    NetworkManager::HttpCallback Record(Answer& answer) {
        return [&answer](const std::string& error, const std::string& text) {
            ++answer.calls;
            answer.error = error;
            answer.text = text;
        };
    }
    // Stops at the first callback; a further one in a later frame would go unseen unless the test
    // steps on.
    bool StepUntilAnswered(const Answer& answer) {
        return StepUntil([&] { return answer.calls > 0; });
    }
    // Frames until no request is in flight; requests that end without a callback end here.
    bool StepUntilIdle() {
        return StepUntil([] { return engine::WebRequestPump::ActiveCount() == 0; });
    }

    LoopbackHttpServer http;
};

TEST_F(HttpTest, GetGivesTheBody) {
    http.Serve("/list", Reply(200, "the list"));
    Answer answer;
    manager->Get(http.Url("/list"), Record(answer));
    ASSERT_TRUE(StepUntilAnswered(answer));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.error, "");
    EXPECT_EQ(answer.text, "the list");
    EXPECT_EQ(http.Requests().at(0).method, "GET");
}

TEST_F(HttpTest, ErrorStatusesGiveAnErrorTextAndTheBody) {
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        http.Serve("/err", Reply(status, "why"));
        // A new Answer for each round: with calls back at 0 the wait is for this round's callback,
        // not the previous one.
        Answer answer;
        manager->Get(http.Url("/err"), Record(answer));
        ASSERT_TRUE(StepUntilAnswered(answer));
        EXPECT_NE(answer.error, "");
        EXPECT_EQ(answer.text, "why");
        // The log is not cleared between rounds, so a count of 1 for 500 also shows that its text
        // differs from the one logged for 404.
        EXPECT_EQ(log.Count(LogLevel::Info, answer.error), 1u);
    }
}

TEST_F(HttpTest, RequestToAnAddressThatDoesNotAnswerTimesOut) {
    test::StalledListener stalled;
    // Port 0 names no listener; stopping here keeps some other failure from passing as a timeout.
    ASSERT_NE(stalled.port(), 0);
    manager->timeout = 1;
    Answer answer;
    manager->Get("http://127.0.0.1:" + std::to_string(stalled.port()) + "/", Record(answer));
    ASSERT_TRUE(StepUntilAnswered(answer));
    EXPECT_NE(answer.error, "");
    EXPECT_EQ(answer.text, "");
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreSpoken) {
    Answer answer;
    // A refused scheme still reaches the callback with an error, unlike form data that cannot be
    // formed, which ends without one.
    manager->Get("file:///etc/passwd", Record(answer));
    ASSERT_TRUE(StepUntilAnswered(answer));
    EXPECT_NE(answer.error, "");
    EXPECT_EQ(answer.text, "");
}

TEST_F(HttpTest, PostSendsTheFormFields) {
    // Each pair is the data given and the body expected. In "a=1=2" the part after the second '='
    // is dropped, a space is sent as '+', and an empty value keeps its '='.
    const std::pair<std::string, std::string> cases[] = {
        {"a=1&b=2", "a=1&b=2"},
        {"a=1=2", "a=1"},
        {"name=two words&x=", "name=two+words&x="},
    };
    http.Serve("/form", Reply(200, "ok"));
    for (const auto& [data, body] : cases) {
        SCOPED_TRACE(data);
        Answer answer;
        manager->Post(http.Url("/form"), data, Record(answer));
        ASSERT_TRUE(StepUntilAnswered(answer));
        EXPECT_EQ(answer.error, "");
        // The server keeps the requests of earlier rounds too; the last one belongs to this round.
        auto request = http.Requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, body);
        EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    }
}

TEST_F(HttpTest, RequestsThatCannotBeFormedEndWithAnErrorAndNoCallback) {
    Answer answer;
    // One bad piece rejects the whole request: "" is a single empty piece, "a=1&b" fails on "b",
    // and "a=1&" fails on the empty piece after the '&'. That makes the four errors counted below.
    for (const char* data : {"", "a", "a=1&b", "a=1&"}) manager->Post(http.Url("/form"), data, Record(answer));
    // nullopt means there is no text at all and is an error, whereas an empty string is a text and
    // is sent.
    manager->PostJson(http.Url("/json"), std::nullopt, Record(answer));
    // Gives a callback or transfer that should not exist a few frames to appear before the zeros
    // are checked.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(answer.calls, 0);
    EXPECT_EQ(engine::WebRequestPump::ActiveCount(), 0u);
    EXPECT_EQ(http.RequestCount(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error, "a piece of the form data has no '='"), 4u);
    EXPECT_EQ(log.Count(LogLevel::Error, "no JSON text"), 1u);
    EXPECT_FALSE(log.Contains("a=1&b")) << "form data is a request body: never logged";
}

TEST_F(HttpTest, PostJsonSendsTheTextWithTheJsonHeaderAlsoWhenEmpty) {
    http.Serve("/json", Reply(200, "{}"));
    for (const std::string json : {"{\"k\":1}", ""}) {
        SCOPED_TRACE(json);
        Answer answer;
        manager->PostJson(http.Url("/json"), json, Record(answer));
        ASSERT_TRUE(StepUntilAnswered(answer));
        EXPECT_EQ(answer.error, "");
        EXPECT_EQ(answer.text, "{}");
        auto request = http.Requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, json);
        EXPECT_EQ(request.Header("Content-Type"), kJson);
    }
}

TEST_F(HttpTest, StopConnectHttpAbortsTheGetButNotAPostJson) {
    LoopbackHttpServer::Response slow = Reply(200, "late");
    // The delay keeps both requests in flight while StopConnectHttp runs.
    slow.delaySeconds = 0.3;
    http.Serve("/slow", slow);
    Answer get, json;
    manager->Get(http.Url("/slow"), Record(get));
    manager->PostJson(http.Url("/slow"), "{}", Record(json));
    manager->StopConnectHttp();
    EXPECT_EQ(engine::WebRequestPump::ActiveCount(), 1u) << "the GET transfer is aborted, not only ignored";
    ASSERT_TRUE(StepUntilAnswered(json));
    EXPECT_EQ(json.text, "late");
    // The GET's callback is checked only once nothing is in flight, when it can no longer come
    // late.
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(get.calls, 0);
}

TEST_F(HttpTest, DisposeEndsEveryRequestWithoutCallback) {
    LoopbackHttpServer::Response slow = Reply(200, "late");
    slow.delaySeconds = 0.2;
    http.Serve("/slow", slow);
    Answer get, json;
    manager->Get(http.Url("/slow"), Record(get));
    manager->PostJson(http.Url("/slow"), "{}", Record(json));
    NetworkManager::Dispose();
    // Checked before any frame is stepped: Dispose itself ends the transfers, including the
    // PostJson that StopConnectHttp leaves running.
    EXPECT_EQ(engine::WebRequestPump::ActiveCount(), 0u);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(get.calls + json.calls, 0);
}

TEST_F(HttpTest, SecondGetReplacesTheStoredOneAndBothComplete) {
    http.Serve("/a", Reply(200, "a"));
    http.Serve("/b", Reply(200, "b"));
    Answer first, second;
    manager->Get(http.Url("/a"), Record(first));
    manager->Get(http.Url("/b"), Record(second));
    // Starting the second GET must not abort the first, so the wait needs one callback from each.
    ASSERT_TRUE(StepUntil([&] { return first.calls == 1 && second.calls == 1; }));
    EXPECT_EQ(first.text, "a");
    EXPECT_EQ(second.text, "b");
}

TEST_F(HttpTest, ScriptCallbacksAreLuaFunctions) {
    http.Serve("/lua", Reply(200, "from lua"));
    // The first callback joins error and text with '|', so "|from lua" proves an empty error. The
    // second request has nil for its text and must not call back, or answer would become 'called'.
    // The third raises inside its callback.
    Run("NetworkManager.Instance:Get('" + http.Url("/lua") +
        "', function(err, text) answer = err .. '|' .. text end)\n"
        "NetworkManager.Instance:PostJson('" +
        http.Url("/lua") +
        "', nil, function() answer = 'called' end)\n"
        "NetworkManager.Instance:Post('" +
        http.Url("/lua") + "', 'k=v', function() error('callback failed') end)");
    // The global answer is nil until the first callback sets it, so its type tells when to stop.
    ASSERT_TRUE(StepUntil([&] { return Run("return answer").at(0).IsString(); }));
    EXPECT_EQ(Run("return answer").at(0).AsString(), "|from lua");
    // An error raised in a Lua callback ends up in the log and does not break the frame loop.
    ASSERT_TRUE(StepUntilLogged("callback failed"));
    EXPECT_EQ(log.Count(LogLevel::Error, "no JSON text"), 1u);
}

}  // namespace
