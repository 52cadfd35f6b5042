#pragma once
// The app package's Java asset helper. Only the Android in-app reads go through it;
// the calls reach Java through engine::JavaBridge::Current().
#include <optional>
#include <string>

#include "engine/io/ByteStream.h"

namespace kelm::core {

class AndroidPlugin {
public:
    // The helper class, resolved on first use and kept for the process.
    static const std::string& AndroidHelper();

    // Bytes of the packaged file; nullopt when Java answers null (missing file) or throws
    // (logged as an error).
    static std::optional<engine::Bytes> GetAssetBytes(const std::string& path);
    static bool IsAssetExists(const std::string& path);
    // Text of the packaged file; nullopt when Java answers null.
    static std::optional<std::string> GetAssetString(const std::string& path);

private:
    static std::optional<std::string> _helper;
};

}  // namespace kelm::core
