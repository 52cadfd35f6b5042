#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DownloadFixture.h"
#include "hotupdate/Callback.h"
#include "hotupdate/DownloadTask.h"
#include "hotupdate/DownloadTaskMgr.h"
#include "kelm-devserver/DevServer.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using hotupdate::Callback;
using hotupdate::DownloadTask;
using hotupdate::DownloadTaskMgr;
using test::LogCapture;
using tools::HttpFault;

// Files below a folder, relative, sorted: shows leftovers such as temp files.
std::vector<std::string> FilesBelow(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), dir).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

class DownloadTaskTest : public test::DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        served.Write("files/bundle.bin", std::string(200000, 'n'));
        tools::DevServerOptions o;
        o.httpRoot = served.path();
        server = std::make_unique<tools::DevServer>(o);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    void TearDown() override {
        DownloadFixture::TearDown();
        server.reset();
    }

    // Adds one task for `path` into "down/bundle.bin" and steps until its queue is idle.
    void DownloadOnce(const std::string& url, double dt = 1.0 / 60.0, double wall = 5.0) {
        DownloadTaskMgr::Ins().AddTask(url, done, progress, std::string("down/bundle.bin"), false);
        ASSERT_TRUE(StepUntil([] { return DownloadTaskMgr::Ins().doingCount == 0; }, dt, wall));
    }

    test::TempDir served;
    std::unique_ptr<tools::DevServer> server;
    int doneCalls = 0, progressCalls = 0;
    Callback done{[this] { ++doneCalls; }};
    Callback progress{[this] { ++progressCalls; }};
};

TEST_F(DownloadTaskTest, SuccessReplacesTheTargetAndCallsBack) {
    folders.doc.Write("down/bundle.bin", "old");
    DownloadOnce(server->HttpUrl("/files/bundle.bin"));
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(folders.doc.Read("down/bundle.bin"), std::string(200000, 'n'));
    EXPECT_EQ(FilesBelow(folders.doc.path()), std::vector<std::string>{"down/bundle.bin"});
}

// Every failure keeps the old file, leaves no temp file behind and frees its slot.
TEST_F(DownloadTaskTest, FailuresKeepTheOldFileTable) {
    const struct {
        HttpFault fault;
        std::string reason;  // in the warning
        double dt;           // stalls need fixed-step time to pass
    } cases[] = {
        {HttpFault::Status404, "reason: HTTP/1.1 404", 1.0 / 60.0},
        {HttpFault::Status500, "reason: HTTP/1.1 500", 1.0 / 60.0},
        {HttpFault::Reset, "reason: ", 1.0 / 60.0},
        {HttpFault::CutOff, "reason: ", 1.0 / 60.0},
        {HttpFault::Stall, "reason: slow download", 0.25},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tools::HttpFaultName(tc.fault));
        folders.doc.Write("down/bundle.bin", "old");
        server->SetHttpFault(tc.fault);
        doneCalls = 0;
        LogCapture log;
        const std::string url = server->HttpUrl("/files/bundle.bin");
        DownloadOnce(url, tc.dt);
        EXPECT_EQ(doneCalls, 0);
        EXPECT_EQ(log.Count(LogLevel::Warning, "download failed: " + url + " " + tc.reason), 1u);
        EXPECT_EQ(folders.doc.Read("down/bundle.bin"), "old");
        EXPECT_EQ(FilesBelow(folders.doc.path()), std::vector<std::string>{"down/bundle.bin"});
    }
}

TEST_F(DownloadTaskTest, StallFailsAtTheFirstCheckOfAWindowWithoutProgress) {
    server->SetHttpFault(HttpFault::Stall);
    LogCapture log;
    DownloadTaskMgr::Ins().AddTask(server->HttpUrl("/files/bundle.bin"), done, progress, std::nullopt, false);
    const double start = engine::Time::Current().fixedTime();
    ASSERT_TRUE(StepUntil([] { return DownloadTaskMgr::Ins().doingCount == 0; }, 0.25));
    // The first window saw half the body arrive (progress called); the second saw nothing.
    // Checks fall on every tenth frame: 2.5 s apart at this frame time.
    EXPECT_GT(engine::Time::Current().fixedTime() - start, 20.0);
    EXPECT_LE(engine::Time::Current().fixedTime() - start, 25.0 + 1e-6);
    EXPECT_EQ(progressCalls, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "reason: slow download"), 1u);
}

// No response at all: no length, no bytes; the byte rule fails it.
TEST_F(DownloadTaskTest, SilentServerFailsByTheByteRule) {
    test::LoopbackHttpServer silent;
    test::LoopbackHttpServer::Response r;
    r.delaySeconds = 30;
    silent.Serve("/slow", r);
    LogCapture log;
    DownloadOnce(silent.Url("/slow"), 0.25);
    EXPECT_EQ(log.Count(LogLevel::Warning, "download failed: " + silent.Url("/slow") + " reason: slow download"), 1u);
    EXPECT_EQ(doneCalls, 0);
}

TEST_F(DownloadTaskTest, BadTargetsFailWithoutARequest) {
    const std::vector<std::string> targets = {"../outside.bin", "/etc/kelm-outside", "a/..", "blocker/file.bin"};
    folders.doc.Write("blocker", "a file where a folder is needed");
    for (const auto& target : targets) {
        SCOPED_TRACE(target);
        LogCapture log;
        DownloadTaskMgr::Ins().AddTask(server->HttpUrl("/files/bundle.bin"), done, progress, target, false);
        EXPECT_EQ(DownloadTaskMgr::Ins().doingCount, 0);
        EXPECT_EQ(log.Count(LogLevel::Warning, "download failed: "), 1u);
    }
    EXPECT_EQ(doneCalls, 0);
    EXPECT_TRUE(server->HttpRequests().empty());
    EXPECT_FALSE(fs::exists(fs::path(folders.doc.path()).parent_path() / "outside.bin"));
}

TEST_F(DownloadTaskTest, CallbacksAreShieldedAndCountedOnce) {
    std::vector<std::string> calls;
    Callback bad([&] {
        calls.push_back("bad");
        throw std::runtime_error("boom");
    });
    Callback good([&] { calls.push_back("good"); });
    auto mgr = DownloadTaskMgr::Shared();
    mgr->maxDoingCount = 0;  // hold the task to add to it
    mgr->AddTask(server->HttpUrl("/files/bundle.bin"), bad, {}, std::nullopt, false);
    ASSERT_EQ(mgr->taskList.size(), 1u);
    mgr->taskList.back()->AddCb(good, {});
    mgr->taskList.back()->AddCb(bad, {});  // already there
    mgr->maxDoingCount = 3;
    LogCapture log;
    mgr->CheckDo();
    ASSERT_TRUE(StepUntil([&] { return mgr->doingCount == 0; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"bad", "good"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 1u);
}

TEST_F(DownloadTaskTest, WithoutGameHostTheTaskFailsAndFreesItsSlot) {
    world->DestroyImmediate(host->gameObject());
    LogCapture log;
    DownloadTaskMgr::Ins().AddTask(server->HttpUrl("/files/bundle.bin"), done, {}, std::nullopt, false);
    EXPECT_EQ(DownloadTaskMgr::Ins().doingCount, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "reason: no GameHost"), 1u);
}

TEST_F(DownloadTaskTest, ClearWhileRunningMakesLaterCallsLoggedNoOps) {
    server->SetHttpFault(HttpFault::Stall);
    auto old = DownloadTaskMgr::Shared();
    old->AddTask(server->HttpUrl("/files/bundle.bin"), done, {}, std::nullopt, false);
    ASSERT_EQ(old->doingCount, 1);
    DownloadTaskMgr::Clear();
    LogCapture log;
    old->AddTask(server->HttpUrl("/files/bundle.bin"), done, {}, std::nullopt, false);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AddTask after Clear"), 1u);
    ASSERT_TRUE(StepUntil([&] { return log.Contains("finish after Clear ignored"); }, 0.25));
    EXPECT_EQ(old->doingCount, 1);  // the disposed queue is left as it was
    EXPECT_NE(&DownloadTaskMgr::Ins(), old.get());
}

TEST_F(DownloadTaskTest, StoppedRoutineEndsTheTask) {
    server->SetHttpFault(HttpFault::Stall);
    DownloadTaskMgr::Ins().AddTask(server->HttpUrl("/files/bundle.bin"), done, {}, std::string("down/x.bin"), false);
    ASSERT_EQ(DownloadTaskMgr::Ins().doingCount, 1);
    LogCapture log;
    host->StopAllRoutines();
    EXPECT_EQ(DownloadTaskMgr::Ins().doingCount, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "reason: download stopped"), 1u);
    EXPECT_TRUE(FilesBelow(folders.doc.path()).empty());
}

// Three running and one waiting, then the running ones are stopped in each way their host
// can go: the waiting task is started at once, on the host that is left or, without one,
// failed with a log line. Nothing waits for another AddTask.
TEST_F(DownloadTaskTest, StoppedTasksStartTheWaitingOne) {
    struct Case {
        const char* name;
        std::function<void(boot::GameHost*)> stop;
        int running;             // after the stop
        const char* waitingEnd;  // the waiting task's failure, when it cannot run
    };
    const std::vector<Case> cases = {
        {"StopAllRoutines", [](boot::GameHost* h) { h->StopAllRoutines(); }, 1, nullptr},
        {"host destroyed", [](boot::GameHost* h) { engine::World::Current().DestroyImmediate(h->gameObject()); }, 0,
         "reason: no GameHost"},
        {"host object deactivated", [](boot::GameHost* h) { h->gameObject()->SetActive(false); }, 0,
         "reason: the download routine could not start"},
    };
    server->SetHttpFault(HttpFault::Stall);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = Make("boot")->AddComponent<boot::GameHost>();
        const engine::Ref<boot::GameHost> alive(host);
        auto mgr = std::make_shared<DownloadTaskMgr>();
        for (int i = 0; i < 4; ++i) mgr->AddTask(server->HttpUrl("/files/bundle.bin"), done, {}, std::nullopt, false);
        ASSERT_EQ(mgr->doingCount, 3);
        ASSERT_EQ(mgr->taskList.size(), 1u);
        LogCapture log;
        c.stop(host);
        Step(1.0f / 60);
        EXPECT_EQ(mgr->doingCount, c.running);
        EXPECT_TRUE(mgr->taskList.empty());
        EXPECT_EQ(log.Count(LogLevel::Warning, "reason: download stopped"), 3u);
        if (c.waitingEnd) {
            EXPECT_EQ(log.Count(LogLevel::Warning, c.waitingEnd), 1u);
        }
        mgr->Dispose();
        if (alive) alive->StopAllRoutines();
        Step(1.0f / 60);
    }
}

// Five tasks: three start as added; as running ones end, the newest waiting goes first.
TEST_F(DownloadTaskTest, FiveTasksStartThreeThenNewestFirst) {
    test::LoopbackHttpServer http;
    test::LoopbackHttpServer::Response fast;
    fast.body = "ok";
    test::LoopbackHttpServer::Response later = fast, slow = fast;
    later.delaySeconds = 0.5;
    slow.delaySeconds = 30;
    http.Serve("/1", fast);
    http.Serve("/2", later);
    for (const char* p : {"/3", "/4", "/5"}) http.Serve(p, slow);
    auto& mgr = DownloadTaskMgr::Ins();
    for (int i = 1; i <= 5; ++i) {
        mgr.AddTask(http.Url("/" + std::to_string(i)), done, {}, std::nullopt, false);
        EXPECT_EQ(mgr.doingCount, std::min(i, 3));
    }
    ASSERT_TRUE(StepUntil([&] { return doneCalls == 1; }));
    ASSERT_EQ(mgr.taskList.size(), 1u);  // the fifth started
    EXPECT_EQ(mgr.taskList.back()->url, http.Url("/4"));
    ASSERT_TRUE(StepUntil([&] { return doneCalls == 2; }));
    EXPECT_TRUE(mgr.taskList.empty());  // then the fourth
    EXPECT_EQ(mgr.doingCount, 3);
}

// Queue rules that need no transfer: tasks are held with no free slot.
TEST(DownloadQueueTest, StackOrderNullCallbackAndEmptyTask) {
    auto mgr = std::make_shared<DownloadTaskMgr>();
    mgr->maxDoingCount = 0;
    Callback cb([] {});
    mgr->AddTask("http://127.0.0.1:1/none", Callback(), cb, std::nullopt, false);
    EXPECT_TRUE(mgr->taskList.empty());  // no completion callback: nothing queued
    mgr->AddTask("http://127.0.0.1:1/d1", cb, {}, std::nullopt, true);
    mgr->AddTask("http://127.0.0.1:1/d2", cb, {}, std::nullopt, true);
    mgr->AddTask("http://127.0.0.1:1/n1", cb, {}, std::nullopt, false);
    ASSERT_EQ(mgr->taskList.size(), 1u);
    ASSERT_EQ(mgr->dynaSilTaskList.size(), 2u);
    // The normal task goes first, then the newest on-demand one. Without a host each
    // task fails as it starts, which frees its slot for the next: the warnings show the order.
    LogCapture log;
    mgr->maxDoingCount = 1;
    mgr->CheckDo();
    std::vector<std::string> started;
    for (const auto& line : log.Lines())
        if (line.text.starts_with("download failed: "))
            started.push_back(line.text.substr(17, line.text.find(' ', 17) - 17));
    EXPECT_EQ(started,
              (std::vector<std::string>{"http://127.0.0.1:1/n1", "http://127.0.0.1:1/d2", "http://127.0.0.1:1/d1"}));
    EXPECT_EQ(mgr->doingCount, 0);
    EXPECT_TRUE(mgr->taskList.empty() && mgr->dynaSilTaskList.empty());

    DownloadTask empty("http://127.0.0.1:1/x", std::nullopt);
    bool finished = false;
    empty.Do(Callback([&] { finished = true; }));
    EXPECT_TRUE(finished);
    EXPECT_EQ(empty.request(), nullptr);
}

}  // namespace
}  // namespace kelm
