#include "core/CoreUtil.h"

#include "core/PathGuard.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"

namespace kelm::core {

std::string CoreUtil::DocumentPath() { return engine::Application::persistentDataPath() + "/"; }

void CoreUtil::WriteDocFile(std::string_view relativePath, std::span<const uint8_t> bytes) {
    const std::string& root = engine::Application::persistentDataPath();
    const std::string full = PathGuard::JoinUnder(root, relativePath);
    if (PathGuard::Normalize(relativePath) == ".") {
        const std::string text = "WriteDocFile: refused '" + std::string(relativePath) + "': it names no file";
        engine::Log::Warning(text);
        throw PathError(text);
    }
    Util::WriteFile(full, bytes);
}

void CoreUtil::WriteFile(const std::string& path, std::span<const uint8_t> bytes) { Util::WriteFile(path, bytes); }

void CoreUtil::EnsureHaveDir(const std::string& path) { Util::EnsureHaveDir(path); }

void CoreUtil::DeleteDir(const std::string& path) { Util::DeleteDir(path); }

engine::Bytes CoreUtil::UnzipBytes(std::span<const uint8_t> gzip, size_t maxInflatedSize) {
    return Util::UnzipBytes(gzip, maxInflatedSize);
}

std::string CoreUtil::Unzip(std::span<const uint8_t> gzip, size_t maxInflatedSize) {
    return Util::Unzip(gzip, maxInflatedSize);
}

}  // namespace kelm::core
