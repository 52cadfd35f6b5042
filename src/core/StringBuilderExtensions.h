#pragma once
// Appends indented text to a growing text buffer. An indent level is four spaces; a
// level of 0 or less indents nothing. Line breaks are "\n".
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Format.h"

namespace kelm::core {

class StringBuilderExtensions {
public:
    static void Write(std::string& buffer, int indent, std::string_view text);
    static void WriteLine(std::string& buffer, int indent, std::string_view text);

    // "{0}", "{1}" ... are replaced by the arguments, "{{" and "}}" are braces. A
    // placeholder without an argument, or a stray brace, raises engine::FormatError
    // (logged as a warning) and leaves the buffer as it was.
    template <typename... Args>
    static void WriteFormat(std::string& buffer, int indent, std::string_view format, const Args&... args) {
        Write(buffer, indent, Formatted("WriteFormat", format, {engine::MakeFormatArg(args)...}));
    }
    template <typename... Args>
    static void WriteLineFormat(std::string& buffer, int indent, std::string_view format, const Args&... args) {
        WriteLine(buffer, indent, Formatted("WriteLineFormat", format, {engine::MakeFormatArg(args)...}));
    }

private:
    static void WriteIndentSpace(std::string& buffer, int indent);
    static std::string Formatted(const char* member, std::string_view format,
                                 const std::vector<engine::FormatArg>& args);
};

}  // namespace kelm::core
