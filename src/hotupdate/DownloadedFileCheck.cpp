#include "hotupdate/DownloadedFileCheck.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/EntranceUtil.h"
#include "core/PathGuard.h"
#include "core/Util.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "hotupdate/ListSignature.h"
#include "hotupdate/VersionFileInfo.h"

namespace kelm::hotupdate {

namespace {

// A persistent file's bytes, or nullopt when there is none. Errors propagate.
std::optional<engine::Bytes> ReadIfThere(const std::string& rel) {
    const std::string full = core::PathGuard::JoinUnder(engine::Application::persistentDataPath(), rel);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
    return core::EntranceUtil::ReadAllBytes(full);
}

bool Refuse(const std::string& listPath, const std::string& why) {
    engine::Log::Warning("downloaded " + listPath + " not trusted: " + why);
    return false;
}

}  // namespace

bool DownloadedFileCheck::Accepts(const std::string& listPath, const engine::Bytes& bytes) {
    const std::string sigPath = std::string(kListPath) + ListSignature::kSuffix;
    try {
        const std::optional<engine::Bytes> list = ReadIfThere(kListPath);
        if (!list) return Refuse(listPath, std::string("no ") + kListPath);
        const std::optional<engine::Bytes> signature = ReadIfThere(sigPath);
        if (!signature) return Refuse(listPath, "no " + sigPath);
        std::string why;
        // The signature goes first: nothing of an unsigned list is parsed.
        if (!ListSignature::VerifyWithAppKey(*list, *signature, &why))
            return Refuse(listPath, kListPath + (": " + why));
        const VersionFileInfo info(*list);
        for (const SingleFileInfo& line : info.infoList) {
            if (line.path != listPath) continue;
            if (line.size != static_cast<int64_t>(bytes.size()))
                return Refuse(listPath, "its size differs from its line in " + std::string(kListPath));
            if (line.md5 != core::Util::md5bytes(bytes))
                return Refuse(listPath, "its MD5 differs from its line in " + std::string(kListPath));
            return true;
        }
        return Refuse(listPath, std::string("no line for it in ") + kListPath);
    } catch (const std::exception& e) {
        return Refuse(listPath, std::string(kListPath) + " unreadable: " + e.what());
    }
}

}  // namespace kelm::hotupdate
