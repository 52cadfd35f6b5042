#pragma once
// The small utility class the hot-update manager uses, exported to Lua. Stateless;
// the members behave as the Util members of the same name (same conventions and
// errors, see Util.h).
#include <span>
#include <string>
#include <string_view>

#include "core/Util.h"

namespace kelm::core {

class CoreUtil {
public:
    CoreUtil() = default;

    // The persistent data folder followed by "/".
    static std::string DocumentPath();
    // Writes bytes to a path relative to the persistent data folder, creating its
    // folder and replacing any file atomically. A path that is absolute, climbs
    // out with "..", or names no file is refused (warning + PathError).
    static void WriteDocFile(std::string_view relativePath, std::span<const uint8_t> bytes);

    static void WriteFile(const std::string& path, std::span<const uint8_t> bytes);
    static void EnsureHaveDir(const std::string& path);
    static void DeleteDir(const std::string& path);
    static engine::Bytes UnzipBytes(std::span<const uint8_t> gzip,
                                    size_t maxInflatedSize = Util::kDefaultMaxInflatedSize);
    static std::string Unzip(std::span<const uint8_t> gzip, size_t maxInflatedSize = Util::kDefaultMaxInflatedSize);
};

}  // namespace kelm::core
