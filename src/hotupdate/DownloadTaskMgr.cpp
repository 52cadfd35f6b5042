#include "hotupdate/DownloadTaskMgr.h"

#include "engine/log/Log.h"

namespace kelm::hotupdate {

std::shared_ptr<DownloadTaskMgr>& DownloadTaskMgr::Instance() {
    static std::shared_ptr<DownloadTaskMgr> instance;
    return instance;
}

DownloadTaskMgr& DownloadTaskMgr::Ins() { return *Shared(); }

std::shared_ptr<DownloadTaskMgr> DownloadTaskMgr::Shared() {
    auto& instance = Instance();
    if (!instance) instance = std::make_shared<DownloadTaskMgr>();
    return instance;
}

void DownloadTaskMgr::Clear() {
    auto& instance = Instance();
    if (!instance) return;
    instance->Dispose();
    instance.reset();
}

void DownloadTaskMgr::Dispose() {
    disposed_ = true;
    taskMap.clear();
    taskList.clear();
    dynaSilTaskList.clear();
}

void DownloadTaskMgr::AddTask(const std::string& url, const Callback& cb, const Callback& pg,
                              const std::optional<std::string>& targetFile, bool isDynaSil) {
    if (!cb) return;
    if (disposed_) {
        engine::Log::Warning("DownloadTaskMgr.AddTask after Clear ignored: " + url);
        return;
    }
    auto task = std::make_shared<DownloadTask>(url, targetFile);
    task->AddCb(cb, pg);
    (isDynaSil ? dynaSilTaskList : taskList).push_back(std::move(task));
    CheckDo();
}

void DownloadTaskMgr::CheckDo() {
    // A task that fails as it starts finishes inside DoTask and asks again; the asks are
    // counted and served here in turn, so a long queue that fails through (no host) does
    // not nest one call per task.
    ++checkRequests_;
    if (checking_) return;
    checking_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{checking_};
    while (checkRequests_ > 0) {
        --checkRequests_;
        if (disposed_ || doingCount >= maxDoingCount) continue;
        auto& stack = taskList.empty() ? dynaSilTaskList : taskList;
        if (stack.empty()) continue;
        std::shared_ptr<DownloadTask> task = std::move(stack.back());
        stack.pop_back();
        DoTask(task);
    }
}

void DownloadTaskMgr::DoTask(const std::shared_ptr<DownloadTask>& task) {
    if (!task) return;
    ++doingCount;
    // The queue may be cleared while the task runs: the finish step then finds it gone
    // or disposed and only says so.
    std::weak_ptr<DownloadTaskMgr> weakSelf = weak_from_this();
    std::weak_ptr<DownloadTask> weakTask = task;
    task->Do(Callback([weakSelf, weakTask, url = task->url] {
        if (auto t = weakTask.lock()) t->Dispose();
        auto mgr = weakSelf.lock();
        if (!mgr || mgr->disposed_) {
            engine::Log::Info("DownloadTaskMgr: finish after Clear ignored: " + url);
            return;
        }
        --mgr->doingCount;
        // Also after a stopped routine: the next task starts on the host there is now, or
        // fails with a log line when there is none, instead of waiting for another AddTask.
        mgr->CheckDo();
    }));
}

void DownloadTaskMgr::DelTask(const std::string& url, const Callback& cb, const Callback& pg) {
    auto it = taskMap.find(url);
    if (it == taskMap.end()) return;
    it->second->DelCb(cb, pg);
}

}  // namespace kelm::hotupdate
