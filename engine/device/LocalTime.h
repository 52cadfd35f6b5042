#pragma once
// The device's local wall-clock time, as seconds since 1970-01-01 00:00 of the local
// time zone (the UTC offset included). Tests fix it; the client reads the system clock.
#include <cstdint>
#include <optional>

namespace kelm::engine {

class LocalTime {
public:
    static int64_t Now();
    // A fixed time until reset with nullopt.
    static void Set(std::optional<int64_t> seconds);
};

}  // namespace kelm::engine
