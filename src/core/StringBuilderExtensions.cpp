/*
 * Appends to the caller's string in layers: WriteLine calls Write, which calls WriteIndentSpace
 * first.
 */
#include "core/StringBuilderExtensions.h"

#include "engine/log/Log.h"

namespace kelm::core {

namespace {
constexpr std::string_view kIndent = "    ";
}

void StringBuilderExtensions::WriteIndentSpace(std::string& buffer, int indent) {
    for (int i = 0; i < indent; ++i) buffer += kIndent;
}

// Indents once, at the start, so later lines inside a multi-line text get no indent.
void StringBuilderExtensions::Write(std::string& buffer, int indent, std::string_view text) {
    WriteIndentSpace(buffer, indent);
    buffer += text;
}

void StringBuilderExtensions::WriteLine(std::string& buffer, int indent, std::string_view text) {
    Write(buffer, indent, text);
    buffer += '\n';
}

// Builds the complete text before Write or WriteLine runs, which is why a bad format cannot leave
// a half-written line or a stray indent.
std::string StringBuilderExtensions::Formatted(const char* member, std::string_view format,
                                               const std::vector<engine::FormatArg>& args) {
    try {
        return engine::FormatArgs(format, args, true);
    } catch (const engine::FormatError& e) {
        engine::Log::WarningF("StringBuilderExtensions.{0}: {1}", member, e.what());
        throw;
    }
}

}  // namespace kelm::core
