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
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/PathGuard.h"
#include "engine/ByteStream.h"
#include "engine/lua/LuaValue.h"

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

    // ---- Compression: gzip, RFC 1952 (UtilFiles.cpp) ----

    // Cap on inflated output when the caller gives none.
    static constexpr size_t kDefaultMaxInflatedSize = size_t{64} << 20;

    // gzip of the text's bytes at deflate level 6.
    static engine::Bytes Zip(std::string_view text);
    // Inflates a whole gzip stream; concatenated members are one stream. Raises on
    // anything but complete, checked members (truncation, bad CRC or length,
    // trailing bytes that are not another member) and when the output would exceed
    // maxInflatedSize bytes.
    static engine::Bytes UnzipBytes(std::span<const uint8_t> gzip, size_t maxInflatedSize = kDefaultMaxInflatedSize);
    // UnzipBytes, then the bytes as UTF-8 text (invalid sequences become U+FFFD).
    static std::string Unzip(std::span<const uint8_t> gzip, size_t maxInflatedSize = kDefaultMaxInflatedSize);
    // Copies the rest of source into destination through a 4096-byte buffer.
    static void CopyTo(engine::Stream& source, engine::Stream& destination);

    // ---- Hashing and Base64 (UtilFiles.cpp) ----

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

    // ---- Lua (UtilLua.cpp) ----
    // Calls the function at the dotted path func inside the table the module luaPath
    // imports, with exactly args; null when the path leads nowhere or the call returns
    // nothing. A module that is no table logs "Assert Failed! ..." and throws.
    static std::optional<engine::lua::LuaResults> CallMethod(const std::string& luaPath, const std::string& func,
                                                             const engine::lua::LuaResults& args);
};

}  // namespace kelm::core
