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
    if (disposed_ || doingCount >= maxDoingCount) return;
    auto& stack = taskList.empty() ? dynaSilTaskList : taskList;
    if (stack.empty()) return;
    std::shared_ptr<DownloadTask> task = std::move(stack.back());
    stack.pop_back();
    DoTask(task);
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
        // A task stopped with its host: the next one would start on a host going away.
        auto t = weakTask.lock();
        if (t && t->stopped()) return;
        mgr->CheckDo();
    }));
}

void DownloadTaskMgr::DelTask(const std::string& url, const Callback& cb, const Callback& pg) {
    auto it = taskMap.find(url);
    if (it == taskMap.end()) return;
    it->second->DelCb(cb, pg);
}

}  // namespace kelm::hotupdate
