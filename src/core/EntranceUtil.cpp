#include "core/EntranceUtil.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/AndroidPlugin.h"
#include "core/PathGuard.h"
#include "core/Util.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"

namespace kelm::core {

namespace fs = std::filesystem;
using engine::Application;
using engine::Bytes;

namespace {

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool OnAndroid() { return Application::platform() == engine::RuntimePlatform::Android; }

// Full path of an in-app file off Android. Callers may write '\' separators.
std::string InAppPath(const std::string& path) {
    std::string rel = path;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    return core::PathGuard::JoinUnder(Application::streamingAssetsPath(), rel);
}

using NativeFn = uint8_t* (*)(const uint8_t*, int32_t, int32_t*);

struct NativeTransforms {
    NativeFn escape = nullptr;
    NativeFn strip = nullptr;
};

NativeTransforms Bind() {
    NativeTransforms fns;
    const std::string file = std::string("lib") + EntranceUtil::LUADLL + ".so";
    // The library stays loaded for the process; the handle is never closed.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW);
    if (!handle) {
        const char* why = ::dlerror();
        engine::Log::ErrorF("EntranceUtil: cannot load {0}: {1}", file, why ? why : "unknown error");
        return fns;
    }
    auto symbol = [&](const char* name) -> NativeFn {
        ::dlerror();
        void* p = ::dlsym(handle, name);
        if (!p) {
            const char* why = ::dlerror();
            engine::Log::ErrorF("EntranceUtil: {0} has no entry point \"{1}\": {2}", file, name,
                                why ? why : "null symbol");
            return nullptr;
        }
        return reinterpret_cast<NativeFn>(p);
    };
    fns.escape = symbol("escape");
    fns.strip = symbol("strip");
    return fns;
}

const NativeTransforms& Native() {
    static const NativeTransforms fns = Bind();
    return fns;
}

uint8_t* CallNative(NativeFn fn, const uint8_t* content, int32_t length, int32_t& outLength) {
    outLength = 0;
    if (!fn) return nullptr;
    int32_t out = 0;
    uint8_t* result = fn(content, length, &out);
    if (!result || out < 0) {
        std::free(result);
        return nullptr;
    }
    outLength = out;
    return result;
}

}  // namespace

std::string EntranceUtil::DocumentPath() { return Application::persistentDataPath() + "/"; }

std::optional<Bytes> EntranceUtil::ReadDocFile(const std::string& path) {
    const std::string full = core::PathGuard::JoinUnder(Application::persistentDataPath(), path);
    if (!IsFile(full)) {
        engine::Log::Warning("ReadDocFile not exists: " + path);
        return std::nullopt;
    }
    return ReadAllBytes(full);
}

std::optional<Bytes> EntranceUtil::LoadInAppFileBytes(const std::string& path) {
    if (!IsInAppFileExists(path)) {
        engine::Log::Warning("LoadInAppFileBytes not exists: " + path);
        return std::nullopt;
    }
    if (OnAndroid()) return AndroidPlugin::GetAssetBytes(path);
    return ReadAllBytes(InAppPath(path));
}

bool EntranceUtil::IsInAppFileExists(const std::string& path) {
    if (OnAndroid()) return AndroidPlugin::IsAssetExists(path);
    return IsFile(InAppPath(path));
}

Bytes EntranceUtil::ReadAllBytes(const std::string& resPath) {
    try {
        engine::FileStream in(resPath, engine::FileMode::Read);
        Bytes data(static_cast<size_t>(std::max<int64_t>(in.Length(), 0)));
        // A file that ends before its length was cut meanwhile: half a file is never
        // handed out as the file.
        ReadFully(in, data.data(), data.size());
        return data;
    } catch (const std::exception& e) {
        engine::Log::WarningF("ReadAllBytes: {0}", e.what());
        throw;
    }
}

void EntranceUtil::ReadFully(engine::Stream& in, uint8_t* out, size_t count) {
    size_t have = 0;
    while (have < count) {
        const size_t n = in.Read(out + have, count - have);
        if (n == 0)
            throw engine::IOException("stream ended after " + std::to_string(have) + " of " + std::to_string(count) +
                                      " bytes");
        have += n;
    }
}

namespace {

EntranceUtil::UnitCheck& DownloadedUnitCheck() {
    static EntranceUtil::UnitCheck check;
    return check;
}

// The persistent copy ("cur/" + listPath) when the check vouches for it, else the in-app
// one ("Bundles/" + the path below "bundle/").
std::optional<Bytes> LoadCheckedDownload(const char* caller, const std::string& folder, const std::string& name) {
    const std::string listPath = "bundle/" + folder + "/" + name;
    if (auto bytes = EntranceUtil::ReadDocFile("cur/" + listPath)) {
        // Without a check installed nothing downloaded is trusted.
        const EntranceUtil::UnitCheck& check = DownloadedUnitCheck();
        if (check && check(listPath, *bytes)) return bytes;
        engine::Log::Warning(std::string(caller) + ": cur/" + listPath +
                             " is not vouched for by a signed cur/version_list; using the in-app copy");
    }
    return EntranceUtil::LoadInAppFileBytes("Bundles/" + folder + "/" + name);
}

}  // namespace

std::optional<Bytes> EntranceUtil::LoadAOTDLL(const std::string& meta_name) {
    return LoadCheckedDownload("LoadAOTDLL", "metadata", meta_name);
}

void EntranceUtil::SetDownloadedUnitCheck(UnitCheck check) { DownloadedUnitCheck() = std::move(check); }

std::optional<Bytes> EntranceUtil::LoadAssemblyData(const std::string& asm_name) {
    return LoadCheckedDownload("LoadAssemblyData", "assembly", asm_name);
}

uint8_t* EntranceUtil::escape(const uint8_t* content, int32_t length, int32_t& outLength) {
    return CallNative(Native().escape, content, length, outLength);
}

uint8_t* EntranceUtil::strip(const uint8_t* content, int32_t length, int32_t& outLength) {
    return CallNative(Native().strip, content, length, outLength);
}

}  // namespace kelm::core
