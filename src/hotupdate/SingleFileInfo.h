#pragma once
// One line of a version list: "path|md5|size|dyna".
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelm::hotupdate {

// A version list that cannot be read or parsed; already logged when thrown.
class VersionListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SingleFileInfo {
public:
    std::string path;
    std::string md5;
    int32_t size = 0;
    bool dyna = false;  // on-demand: exactly when the fourth field is "1"

    SingleFileInfo() = default;
    // Fields past the fourth are ignored. Fewer than four fields, an empty path, an MD5
    // that is not 32 hex digits or a size that is no 32-bit signed decimal raises
    // VersionListError (logged as a warning).
    explicit SingleFileInfo(std::string_view line);
};

}  // namespace kelm::hotupdate
