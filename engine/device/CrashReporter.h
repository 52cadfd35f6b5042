#pragma once
// The crash reporter's user id. Headless: nothing is reported; the id is kept to be read.
#include <string>

namespace kelm::engine {

class CrashReporter {
public:
    static void SetUserId(const std::string& userId);
    // Empty until set.
    static const std::string& userId();
    static void Reset();
};

}  // namespace kelm::engine
