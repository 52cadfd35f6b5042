#pragma once
// Hooks through which Lua fetches content files on request. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "hotupdate/Callback.h"

namespace kelm::hotupdate {

class DynamicRes {
public:
    // (urls, fcb, pcb, doCb): fetch the files; pcb while a download runs, fcb once they can be loaded.
    using TryGetFunc = std::function<void(const std::vector<std::string>&, const Callback&, const Callback&, bool)>;
    // Withdraws a callback given to the fetch hook earlier.
    using UndoFunc = std::function<void(const Callback&)>;

    static TryGetFunc trygetluafunc;
    static UndoFunc undoluafunc;

    static DynamicRes& Ins();

    void TryGetFile(const std::string& url, const Callback& fcb, const Callback& pcb, bool doCb);
    // Without the fetch hook nothing happens and no callback runs.
    void TryGetFiles(const std::vector<std::string>& urls, const Callback& fcb, const Callback& pcb, bool doCb);
    void Undo(const Callback& cb);
};

}  // namespace kelm::hotupdate
