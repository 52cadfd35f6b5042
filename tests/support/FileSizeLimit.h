#pragma once
// Caps the size of files this process writes while in scope, so a write fails part-way
// (EFBIG; SIGXFSZ is ignored meanwhile). Restores the limit and the signal after.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

namespace kelm::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(size_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_;
        small.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit old_ {};
    sighandler_t oldHandler_ = SIG_DFL;
};

}  // namespace kelm::test
