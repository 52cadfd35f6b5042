#include "hotupdate/DownloadTask.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>

#include "core/CoreUtil.h"
#include "core/PathGuard.h"
#include "core/RoutineHost.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"

namespace kelm::hotupdate {

namespace fs = std::filesystem;
using engine::WebRequest;

DownloadTask::DownloadTask(std::string u, std::optional<std::string> target)
    : url(std::move(u)), targetFile(std::move(target)) {}

void DownloadTask::AddCb(const Callback& cb, const Callback& pg) {
    Callback::AddOnce(cbs, cb);
    Callback::AddOnce(pgs, pg);
}

void DownloadTask::DelCb(const Callback& cb, const Callback& pg) {
    Callback::Remove(cbs, cb);
    Callback::Remove(pgs, pg);
}

void DownloadTask::Dispose() {
    cbs.clear();
    pgs.clear();
}

void DownloadTask::Do(Callback finish) {
    if (IsEmpty()) {
        ended_ = true;
        if (finish) finish();
        return;
    }
    finishCb = std::move(finish);
    engine::Component* host = core::RoutineHost::Current();
    if (!host) {
        DownFail("no GameHost to run the download");
        return;
    }
    if (!PrepareTarget()) return;
    const engine::RoutineHandle handle = host->StartRoutine(Run(shared_from_this()));
    // A routine that could not start never ran; one that ended at once ended the task.
    if (!handle.valid() && !ended_) DownFail("the download routine could not start");
}

bool DownloadTask::PrepareTarget() {
    if (!targetFile || targetFile->empty()) return true;
    try {
        if (core::PathGuard::Normalize(*targetFile) == ".") {
            engine::Log::Warning("DownloadTask: target '" + *targetFile + "' names no file");
            DownFail("bad target file");
            return false;
        }
        targetPath_ = core::PathGuard::JoinUnder(engine::Application::persistentDataPath(), *targetFile);
    } catch (const core::PathError&) {
        DownFail("target outside the persistent store");  // the refusal is logged
        return false;
    }
    std::error_code ec;
    fs::create_directories(fs::path(targetPath_).parent_path(), ec);
    if (ec) {
        DownFail("cannot create the folder of " + *targetFile + ": " + ec.message());
        return false;
    }
    partPath_ = targetPath_ + ".download";
    return true;
}

void DownloadTask::RemovePart() {
    if (partPath_.empty()) return;
    std::error_code ec;
    fs::remove(partPath_, ec);
}

namespace {

// The web request's temp file: its target's name, ".part-" and mkstemp's six characters.
bool IsPartFile(const std::string& name) {
    const size_t at = name.rfind(".part-");
    if (at == std::string::npos || at == 0 || name.size() - at != 12) return false;
    return std::all_of(name.begin() + static_cast<long>(at) + 6, name.end(),
                       [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

size_t DownloadTask::RemoveStaleParts() {
    const std::string root = engine::Application::persistentDataPath();
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec)) return 0;
    size_t removed = 0;
    // Links are not followed: nothing outside the root is touched.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec) || !IsPartFile(it->path().filename().string())) continue;
        const std::string rel = fs::relative(it->path(), root, ec).generic_string();
        if (fs::remove(it->path(), ec)) {
            engine::Log::Info("DownloadTask: removed the unfinished download " + rel);
            ++removed;
        } else {
            engine::Log::Warning("DownloadTask: cannot remove the unfinished download " + rel + ": " + ec.message());
        }
        ec.clear();
    }
    if (ec) engine::Log::Warning("DownloadTask: cannot look for unfinished downloads: " + ec.message());
    return removed;
}

engine::Routine DownloadTask::Run(std::shared_ptr<DownloadTask> self) {
    // Runs when the routine ends for any reason; a routine stopped with its host still
    // ends the task, so its queue slot is given back.
    struct StopGuard {
        DownloadTask* task;
        ~StopGuard() {
            if (!task->ended_) task->OnRoutineStopped();
        }
    } guard{self.get()};

    auto request = WebRequest::Get(self->url);
    request->SetTimeout(kTimeoutSeconds);
    if (!self->partPath_.empty()) request->DownloadToFile(self->partPath_);
    self->request_ = request;
    request->Send();
    co_await engine::NextFrame{};

    int count = 0;
    double beginTime = engine::Time::Current().fixedTime();
    float lastProgress = 0.0f;
    uint64_t lastBytes = 0;
    for (;;) {
        if (request->isDone()) {
            if (request->result() != WebRequest::Result::Success)
                self->DownFail(request->error());
            else if (request->responseCode() >= 300)
                self->DownFail("HTTP " + std::to_string(request->responseCode()));
            else
                self->DownSuccess();
            co_return;
        }
        if (++count >= kCheckFrames) {
            count = 0;
            const double now = engine::Time::Current().fixedTime();
            if (now - beginTime > kStallSeconds) {
                // A known length is judged by progress, an unknown one by bytes received.
                const bool lengthKnown = !request->GetResponseHeader("Content-Length").empty();
                const float progress = request->downloadProgress();
                const uint64_t bytes = request->downloadedBytes();
                const bool stalled = lengthKnown ? progress - lastProgress < kMinProgress : bytes == lastBytes;
                if (stalled) {
                    request->Abort();
                    self->DownFail("slow download");
                    co_return;
                }
                beginTime = now;
                lastProgress = progress;
                lastBytes = bytes;
                Callback::CallShielded(self->pgs, "download progress");
            }
        }
        co_await engine::NextFrame{};
    }
}

void DownloadTask::DownSuccess() {
    if (ended_) return;
    if (!partPath_.empty()) {
        std::error_code ec;
        fs::rename(partPath_, targetPath_, ec);
        if (ec) {
            DownFail("cannot move the download into " + *targetFile + ": " + ec.message());
            return;
        }
    }
    Callback::CallShielded(cbs, "download completion");
    End();
}

void DownloadTask::DownFail(const std::string& reason) {
    if (ended_) return;
    RemovePart();
    engine::Log::Warning("download failed: " + url + " reason: " + (reason.empty() ? "unknown error" : reason));
    End();
}

void DownloadTask::End() {
    if (ended_) return;
    ended_ = true;
    Callback finish = std::move(finishCb);
    finishCb = Callback();
    if (!finish) return;
    try {
        finish();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("download finish step failed: ") + e.what());
    }
}

void DownloadTask::OnRoutineStopped() noexcept {
    try {
        stopped_ = true;
        if (request_) request_->Abort();
        DownFail("download stopped");
    } catch (...) {
        ended_ = true;  // nothing more can be done for it
    }
}

}  // namespace kelm::hotupdate
