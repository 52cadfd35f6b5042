/*
 * Keeps one process-wide user id; Reset empties it, which reads the same as never having set one.
 */
#include "engine/device/CrashReporter.h"

namespace kelm::engine {

namespace {
std::string& UserId() {
    static std::string id;
    return id;
}
}  // namespace

void CrashReporter::SetUserId(const std::string& userId) { UserId() = userId; }
const std::string& CrashReporter::userId() { return UserId(); }
void CrashReporter::Reset() { UserId().clear(); }

}  // namespace kelm::engine
