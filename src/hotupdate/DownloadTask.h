#pragma once
// One download by URL into the persistent store, run as a routine on the game host.
//
// The body streams to a temp file beside the target and replaces the target only when
// the whole download succeeded, so a failed, stalled or aborted one keeps the old file.
// A task ends exactly once, by success or failure, and then always calls its finish step.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/web/WebRequest.h"
#include "hotupdate/Callback.h"

namespace kelm::hotupdate {

class DownloadTask : public std::enable_shared_from_this<DownloadTask> {
public:
    static constexpr int kTimeoutSeconds = 300;
    // Every this many frames the stall rule looks at the download...
    static constexpr int kCheckFrames = 10;
    // ...and fails it when, over more than this much fixed-step time,
    static constexpr double kStallSeconds = 10.0;
    // the progress grew by less than this (length known) or no byte came (length unknown).
    static constexpr float kMinProgress = 0.0001f;

    std::string url;
    std::optional<std::string> targetFile;  // relative to the persistent root; null: body not kept
    std::vector<Callback> cbs;              // completion, each callback once, in the order added
    std::vector<Callback> pgs;              // progress
    Callback finishCb;                      // set by Do

    DownloadTask(std::string url, std::optional<std::string> targetFile);

    void AddCb(const Callback& cb, const Callback& pg);
    void DelCb(const Callback& cb, const Callback& pg);
    bool IsEmpty() const { return cbs.empty(); }
    // No completion callback: finish at once, nothing downloaded. Otherwise starts the
    // download routine on the routine host (the game host); without one the task fails.
    void Do(Callback finish);
    void Dispose();

    // Removes the temp files of downloads ("<file>.part-XXXXXX") below the persistent root
    // that a killed process left; run by the start-up check before anything downloads.
    // Returns how many went.
    static size_t RemoveStaleParts();

    // The end steps. Both log what went wrong and call finishCb last.
    void DownSuccess();
    void DownFail(const std::string& reason);

    // The request in flight or finished; null before Do.
    const std::shared_ptr<engine::WebRequest>& request() const { return request_; }
    bool ended() const { return ended_; }
    // The routine was stopped before the download ended (its host went away).
    bool stopped() const { return stopped_; }

private:
    static engine::Routine Run(std::shared_ptr<DownloadTask> self);
    // True with the full paths set when the target is usable; logs and fails the task otherwise.
    bool PrepareTarget();
    void RemovePart();
    void End();
    void OnRoutineStopped() noexcept;

    std::shared_ptr<engine::WebRequest> request_;
    std::string targetPath_;  // full path of the target; empty when the body is not kept
    std::string partPath_;    // where the body streams to until it is complete
    bool ended_ = false;
    bool stopped_ = false;
};

}  // namespace kelm::hotupdate
