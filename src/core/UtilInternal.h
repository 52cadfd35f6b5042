#pragma once
// Helpers the Util source files share; callers use core/Util.h.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>

#include "core/PathGuard.h"
#include "engine/log/Log.h"

namespace kelm::core::detail {

// Runs one public member; a failure is logged once, then passed on. PathGuard
// has already logged its refusals.
template <typename F>
auto Logged(const char* member, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const PathError&) {
        throw;
    } catch (const std::exception& e) {
        const std::string_view what = e.what();
        const std::string own = std::string(member) + ":";
        if (what.starts_with(own))
            engine::Log::WarningF("Util.{0}", what);
        else
            engine::Log::WarningF("Util.{0}: {1}", member, what);
        throw;
    }
}

// The file layer's error for a failed filesystem call on path (UtilFiles.cpp).
[[noreturn]] void ThrowFs(const std::string& what, const std::string& path, const std::error_code& ec);

// Writes the whole file so that readers see the old bytes or the new ones, never a
// mix (UtilFiles.cpp).
void ReplaceFile(const std::string& path, const uint8_t* data, size_t size);

// Text encodings (UtilText.cpp). Each gives well-formed UTF-8; every ill-formed part
// of the input becomes one U+FFFD.
std::string SanitizeUtf8(std::string text);
std::string DecodeUtf16(const uint8_t* p, size_t n, bool bigEndian);
std::string DecodeUtf32(const uint8_t* p, size_t n, bool bigEndian);

}  // namespace kelm::core::detail
