#pragma once
// The download queue: at most maxDoingCount downloads at once, normal tasks before
// on-demand and silent ones, the newest first within each stack. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hotupdate/Callback.h"
#include "hotupdate/DownloadTask.h"

namespace kelm::hotupdate {

// Held by shared_ptr (Ins, Shared, or make_shared): running tasks keep a weak link to it.
class DownloadTaskMgr : public std::enable_shared_from_this<DownloadTaskMgr> {
public:
    // Created on first use; Clear() disposes and forgets it.
    static DownloadTaskMgr& Ins();
    static std::shared_ptr<DownloadTaskMgr> Shared();
    static void Clear();

    int32_t maxDoingCount = 3;
    int32_t doingCount = 0;
    std::vector<std::shared_ptr<DownloadTask>> taskList;         // a stack: back() is the top
    std::vector<std::shared_ptr<DownloadTask>> dynaSilTaskList;  // a stack: back() is the top
    // Pending tasks by URL. Nothing adds to it: every AddTask queues a task of its own.
    std::map<std::string, std::shared_ptr<DownloadTask>> taskMap;

    // Drops every waiting task; the queue takes no tasks afterwards.
    void Dispose();
    bool disposed() const { return disposed_; }

    // A null cb queues nothing; after Dispose nothing is queued (logged).
    void AddTask(const std::string& url, const Callback& cb, const Callback& pg,
                 const std::optional<std::string>& targetFile, bool isDynaSil);
    // Starts the top waiting task when a slot is free; one per call.
    void CheckDo();
    void DoTask(const std::shared_ptr<DownloadTask>& task);
    // Removes a caller's callbacks from a task found in taskMap.
    void DelTask(const std::string& url, const Callback& cb, const Callback& pg);

private:
    static std::shared_ptr<DownloadTaskMgr>& Instance();
    bool disposed_ = false;
    bool checking_ = false;
    int checkRequests_ = 0;
};

}  // namespace kelm::hotupdate
