#pragma once
// The framework's general utility library, exported to Lua whole. Stateless:
// every member is static; the constructor only exists so Lua can make an object.
// Members are grouped by topic; each group is implemented in its own source file.
//
// Conventions for every group:
// - Byte arguments are std::span<const uint8_t> (an engine::Bytes converts to it);
//   where Lua may pass nil, an overload takes `const engine::Bytes*` and nullptr
//   stands for nil. Byte results are engine::Bytes.
// - Text is UTF-8 in std::string. Paths are full paths unless a member says otherwise.
// - Failures are exceptions, logged once as a warning "Util.<member>: <message>"
//   before they leave the member: engine::IOException for the file layer,
//   DirectoryNotFoundError for a missing folder, UtilError for bad input, and
//   PathError (logged by PathGuard) for a refused path.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/PathGuard.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/ByteStream.h"
#include "engine/lua/LuaValue.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace kelm::core {

class UtilError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DirectoryNotFoundError : public engine::IOException {
public:
    using engine::IOException::IOException;
};

class Util {
public:
    Util() = default;

    // ---- Compression: gzip, RFC 1952 (UtilGzip.cpp) ----

    // Cap on inflated output when the caller gives none.
    static constexpr size_t kDefaultMaxInflatedSize = size_t{64} << 20;

    // gzip of the text's bytes at deflate level 6.
    static engine::Bytes Zip(std::string_view text);
    // Inflates a whole gzip stream; concatenated members are one stream. Raises on
    // anything but complete, checked members (truncation, bad CRC or length,
    // trailing bytes that are not another member) and when the output would exceed
    // maxInflatedSize bytes.
    static engine::Bytes UnzipBytes(std::span<const uint8_t> gzip, size_t maxInflatedSize = kDefaultMaxInflatedSize);
    // As UnzipBytes, but hands the inflated bytes to sink in pieces as they come, so the
    // whole is never held; the checks and the cap are the same. A sink's error propagates.
    using ChunkSink = std::function<void(std::span<const uint8_t>)>;
    static void UnzipChunks(std::span<const uint8_t> gzip, const ChunkSink& sink,
                            size_t maxInflatedSize = kDefaultMaxInflatedSize);
    // UnzipBytes, then the bytes as UTF-8 text (invalid sequences become U+FFFD).
    static std::string Unzip(std::span<const uint8_t> gzip, size_t maxInflatedSize = kDefaultMaxInflatedSize);
    // Copies the rest of source into destination through a 4096-byte buffer.
    static void CopyTo(engine::Stream& source, engine::Stream& destination);

    // ---- Hashing and Base64 (UtilMd5.cpp, UtilBase64.cpp) ----

    // MD5 as 32 lower-case hexadecimal digits.
    static std::string md5str(std::string_view text);
    static std::string md5bytes(std::span<const uint8_t> bytes);
    static std::string md5bytes(const engine::Bytes* bytes);  // nullptr gives ""
    // Never raises: on any error logs at information level and returns "".
    static std::string md5file(const std::string& path);
    // Standard alphabet, "=" padding, no line breaks.
    static std::string ToBase64String(std::span<const uint8_t> bytes);
    // Standard alphabet with exact padding; spaces, tabs and line breaks are skipped.
    static engine::Bytes FromBase64String(std::string_view text);

    // ---- Files and folders (UtilFiles.cpp) ----

    static int64_t fileSize(const std::string& path);
    // UTF-8 unless a byte-order mark names UTF-16 or UTF-32; the mark is dropped
    // and invalid sequences become U+FFFD.
    static std::string GetFileText(const std::string& path);
    // Creates the folder part of a file path with all missing parents; a bare
    // file name (no folder part) raises.
    static void EnsureHaveDir(const std::string& path);
    // Both replace the file atomically (temp file in the same folder, fsync,
    // rename); on failure the old file stays and the temp file is removed.
    static void WriteFile(const std::string& path, std::span<const uint8_t> bytes);
    static void WriteTextFile(const std::string& path, std::string_view text);
    // Deletes the folder with everything in it when it exists; otherwise nothing.
    static void DeleteDir(const std::string& path);
    // Recursive copy; an existing file in the target stops the copy with an error.
    // The target is never copied into itself, wherever it lies inside the source.
    static void DirectoryCopy(const std::string& sourceDirName, const std::string& destDirName);

    // ---- Zip packing (UtilZip.cpp) ----

    // The packing filter, tested on the path exactly as given.
    static bool IsIgnoreFile(const std::string& path);
    // Packs every regular file under source that IsIgnoreFile lets through into a
    // new zip at target, deflated, named by its '/'-separated path relative to
    // source, stamped with the file's modification time. A target inside source
    // is left out. No file at all gives a valid empty archive.
    static void PackZip(const std::string& source, const std::string& target);

    // ---- Bundle-file format (UtilContent.cpp) ----
    // kelm-pack writes bundle files with these same functions; changing any of them
    // moves the data offset of every bundle already shipped.

    // Shift amounts of the offset hash's finishing mix: <<, >>, <<, >>, <<.
    static constexpr int kOffsetMixShifts[5] = {13, 7, 3, 17, 5};
    // FNV-1a 32 of data, then the finishing mix on the int32 value (arithmetic right
    // shifts); all arithmetic wraps at 32 bits.
    static int32_t ComputeHash(std::span<const uint8_t> data);
    // Offset of a bundle file from the hash and length of its escaped name:
    // |hash| mod length, 0 for length 0 and for INT32_MIN (no 32-bit absolute value).
    static size_t HashOffset(int32_t hash, size_t length);
    // The first HashOffset(ComputeHash(e), e.size()) bytes of e = Escape(name's bytes).
    static engine::Bytes NameBytes(std::string_view name);
    // The native transforms of the Lua binding's library. An empty input, or an
    // answer of length 0 ("no transform"), gives the input back unchanged.
    static engine::Bytes Escape(std::span<const uint8_t> content);
    static engine::Bytes Strip(std::span<const uint8_t> content);

    // ---- Conversions, random numbers, time and text (UtilConvert.cpp) ----
    // Values as they arrive from Lua: nil is 0, booleans 1 and 0, numbers rounded to
    // the nearest integer with ties to even, decimal texts parsed. Out of range, a text
    // that is no number, or any other kind of value raises UtilError.
    static int32_t Int(const engine::lua::LuaValue& value);
    static int64_t Long(const engine::lua::LuaValue& value);
    // As Int, texts may hold a "." fraction; rounded to 2 decimals (ties to even).
    static float Float(const engine::lua::LuaValue& value);
    // Uniform in [min, max) from engine::Random::Shared(); min when min == max;
    // min > max raises.
    static int Random(int min, int max);
    // Uniform in [min, max], both ends included.
    static float Random(float min, float max);
    // The part after the last "_", or the whole text when it has none.
    static std::string Uid(std::string_view uid);
    // Milliseconds since the Unix epoch, the fraction cut.
    static int64_t GetTime();
    // Bytes the UTF-8 text takes in GBK (code page 936); a character GBK lacks
    // counts as its 1-byte replacement "?".
    static int GetGBLength(std::string_view text);

    // ---- Scene hierarchy (UtilQuery.cpp) ----
    // Paths are "/"-separated child names, matched one level at a time, inactive
    // children included. A null or destroyed start raises UtilError.
    static engine::GameObject* Child(engine::GameObject* go, std::string_view path);
    static engine::GameObject* Child(engine::Transform* t, std::string_view path);
    // The same lookup from the parent; null for an object without a parent.
    static engine::GameObject* Peer(engine::GameObject* go, std::string_view path);
    static engine::GameObject* Peer(engine::Transform* t, std::string_view path);
    // Destroys the object of every child at the end of the frame, last child first;
    // null does nothing.
    static void ClearChild(engine::Transform* t);
    // Replaces every T on the object by one new T; null or destroyed gives null.
    template <class T>
    static T* Add(engine::GameObject* go);
    template <class T>
    static T* Add(engine::Transform* t) {
        return engine::IsNull(t) ? nullptr : Add<T>(t->gameObject());
    }
    // The T of the descendant at path; null when anything on the way is missing.
    template <class T>
    static T* Get(engine::GameObject* go, std::string_view path) {
        return engine::IsNull(go) ? nullptr : Get<T>(go->transform(), path);
    }
    template <class T>
    static T* Get(engine::Transform* t, std::string_view path);
    template <class T>
    static T* Get(engine::Component* c, std::string_view path) {
        return engine::IsNull(c) ? nullptr : Get<T>(c->transform(), path);
    }

    // ---- Stored player settings (UtilDevice.cpp) ----
    static std::string GetPlayerData(std::string_view key);  // "" when the key has none
    static void SetPlayerData(std::string_view key, std::string_view value);
    static void CleanPlayerData();

    // ---- Platform and device (UtilDevice.cpp) ----
    // The build targets Android, whatever the host runs on.
    static bool IsAndroid() { return true; }
    static bool IsEditor() { return false; }
    static bool IsWin() { return false; }
    static bool IsIos() { return false; }
    static std::string GetPlatformUrl();  // persistent data folder, no trailing "/"
    // "WINDOWS", kEditorTag, "IPHONE", "ANDROID" or "" by the running platform.
    static constexpr const char* kEditorTag = "EDITOR";
    static std::string GetPlayformStr();
    static std::string ModeInfo() { return ""; }
    static std::string GetDevice();
    static std::string GetDeviceOS();
    static std::string GetDeviceId();
    static std::string GetDeviceMemory();  // MB as decimal text
    static std::string GetOperatingSystem();
    static int GetSystemInfoProcessorFrequency();
    static int GetProcessorCount();
    static int GetTotalReservedMemory();
    static int GetTotalAllocatedMemory();
    static int GetTotalUnusedReservedMemory();
    // A byte count as the memory members report it: the low 32 bits read as signed,
    // divided by 1 MiB toward zero, in 64-bit arithmetic.
    static int MemoryMB(int64_t bytes);
    // No managed runtime here: nothing to collect.
    static void GCCollect() {}

    // ---- Queries (UtilQuery.cpp) ----
    // The engine's ray test against the default layers; hit is filled on a hit.
    static bool Raycast(const engine::Vector3& origin, const engine::Vector3& direction, engine::RaycastHit* hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
    // Name of the object whose collider is nearest under the last press of the pointer
    // (PointerPress::position, which is GameHost.mousePosition; depth 0), no distance
    // limit; null for a null camera or when nothing is hit.
    static std::optional<std::string> GetClickObject(engine::Camera* camera);

    // ---- Device language (UtilDevice.cpp) ----
    // Engine language name -> short code, filled once.
    static const std::map<std::string, std::string, std::less<>>& sysLang();
    // The code for the name; "en" (as for "Unknown") for a name not in the table.
    static std::string lanFullToSimple(std::string_view deviceLanguage);
};

template <class T>
T* Util::Add(engine::GameObject* go) {
    if (engine::IsNull(go)) return nullptr;
    for (T* old : go->GetComponents<T>()) engine::Destroy(old);
    return go->AddComponent<T>();
}

template <class T>
T* Util::Get(engine::Transform* t, std::string_view path) {
    if (engine::IsNull(t)) return nullptr;
    engine::GameObject* target = Child(t, path);
    return target ? target->GetComponent<T>() : nullptr;
}

}  // namespace kelm::core
