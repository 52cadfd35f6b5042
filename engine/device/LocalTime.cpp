/*
 * Gives the time fixed through Set if there is one, otherwise the system clock shifted to local
 * time.
 */
#include "engine/device/LocalTime.h"

#include <chrono>
#include <ctime>

namespace kelm::engine {

namespace {
std::optional<int64_t>& Fixed() {
    static std::optional<int64_t> fixed;
    return fixed;
}
}  // namespace

int64_t LocalTime::Now() {
    if (Fixed()) return *Fixed();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // At UTC+2 tm_gmtoff is 7200, so midnight UTC reads as 02:00.
    return static_cast<int64_t>(now) + local.tm_gmtoff;
}

void LocalTime::Set(std::optional<int64_t> seconds) { Fixed() = seconds; }

}  // namespace kelm::engine
