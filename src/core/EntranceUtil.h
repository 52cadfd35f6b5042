#pragma once
// File readers of the persistent data folder and the app package, and the two native
// byte transforms of the Lua binding's library. Everything here is exported to Lua.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/io/ByteStream.h"

namespace kelm::core {

class EntranceUtil {
public:
    // The Lua binding's native library, loaded as "lib" + LUADLL + ".so".
    static constexpr const char* LUADLL = "kelmlua";

    // The persistent data folder followed by "/", read anew on every call.
    static std::string DocumentPath();

    // Bytes of DocumentPath() + path; nullopt with the warning
    // "ReadDocFile not exists: " + path (the relative path) when there is no such file.
    // A path that leads outside the folder is refused (warning + core::PathError).
    static std::optional<engine::Bytes> ReadDocFile(const std::string& path);

    // Bytes of a file of the app package (path relative to its root); nullopt with the
    // warning "LoadInAppFileBytes not exists: " + path when it has no such file.
    static std::optional<engine::Bytes> LoadInAppFileBytes(const std::string& path);
    // On Android through the Java asset helper; elsewhere a file test below
    // Application::streamingAssetsPath() with '\' read as '/'.
    static bool IsInAppFileExists(const std::string& path);

    // The whole file in one allocation of its length. Errors (missing file, no access, a
    // file that ends before its length) propagate as engine::IOException; the file is
    // closed on every path.
    static engine::Bytes ReadAllBytes(const std::string& resPath);
    // Fills out[0, count) from the stream, over as many reads as it takes; a stream that
    // ends first raises engine::IOException.
    static void ReadFully(engine::Stream& in, uint8_t* out, size_t count);

    // Persistent copy first ("cur/bundle/metadata/" / "cur/bundle/assembly/"), then
    // the in-app one ("Bundles/metadata/" / "Bundles/assembly/"); each miss warns. A
    // persistent copy is used only when the downloaded-unit check accepts it; otherwise a
    // warning naming the file and the in-app copy. Nothing is deleted either way.
    static std::optional<engine::Bytes> LoadAOTDLL(const std::string& meta_name);
    static std::optional<engine::Bytes> LoadAssemblyData(const std::string& asm_name);
    // Decides whether a downloaded file that makes native code run may be used, by its
    // path in the version list ("bundle/assembly/" + name, "bundle/metadata/" + name); the
    // start-up installs the signed version-list check. Until one is installed the in-app
    // copy is always used.
    using UnitCheck = std::function<bool(const std::string& listPath, const engine::Bytes& bytes)>;
    static void SetDownloadedUnitCheck(UnitCheck check);

    // Native entry points "escape" and "strip" of LUADLL, bound on first use and kept.
    // The result is a malloc'd buffer of outLength bytes that the caller frees. When
    // the library or symbol cannot be bound (logged once as an error) the call returns
    // nullptr with outLength 0: "no transform".
    static uint8_t* escape(const uint8_t* content, int32_t length, int32_t& outLength);
    static uint8_t* strip(const uint8_t* content, int32_t length, int32_t& outLength);
};

}  // namespace kelm::core
