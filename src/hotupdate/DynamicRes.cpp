#include "hotupdate/DynamicRes.h"

namespace kelm::hotupdate {

DynamicRes::TryGetFunc DynamicRes::trygetluafunc;
DynamicRes::UndoFunc DynamicRes::undoluafunc;

DynamicRes& DynamicRes::Ins() {
    static DynamicRes instance;
    return instance;
}

void DynamicRes::TryGetFile(const std::string& url, const Callback& fcb, const Callback& pcb, bool doCb) {
    TryGetFiles({url}, fcb, pcb, doCb);
}

void DynamicRes::TryGetFiles(const std::vector<std::string>& urls, const Callback& fcb, const Callback& pcb,
                             bool doCb) {
    // A copy: the hook may replace itself.
    if (TryGetFunc hook = trygetluafunc) hook(urls, fcb, pcb, doCb);
}

void DynamicRes::Undo(const Callback& cb) {
    if (UndoFunc hook = undoluafunc) hook(cb);
}

}  // namespace kelm::hotupdate
