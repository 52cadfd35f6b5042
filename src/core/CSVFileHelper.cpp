#include "core/CSVFileHelper.h"

#include <string_view>
#include <vector>

#include "core/Util.h"
#include "engine/log/Log.h"

namespace kelm::core {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string Field(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        out += c;
        if (c == '"') out += '"';
    }
    if (out.find_first_of(",\"\r\n") != std::string::npos) return '"' + out + '"';
    return out;
}

// Lines end at "\r\n", "\r" or "\n"; a break at the very end starts no further line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> Split(std::string_view line) {
    std::vector<std::string> fields;
    for (;;) {
        const size_t comma = line.find(',');
        fields.emplace_back(line.substr(0, comma));
        if (comma == std::string_view::npos) return fields;
        line.remove_prefix(comma + 1);
    }
}

}  // namespace

void CSVFileHelper::SaveCSV(const engine::DataTable& dt, const std::string& fullPath) {
    std::string text(kBom);
    const auto& columns = dt.Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) text += ',';
        text += columns[i];
    }
    text += '\n';
    for (const auto& row : dt.Rows()) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) text += ',';
            text += Field(row[i]);
        }
        text += '\n';
    }
    // Built whole first, so a failure never leaves half a table behind.
    Util::WriteTextFile(fullPath, text);
}

engine::DataTable CSVFileHelper::OpenCSV(const std::string& filePath) {
    const std::string text = Util::GetFileText(filePath);  // drops the byte-order mark
    engine::DataTable dt;
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty()) return dt;
    try {
        for (std::string& name : Split(lines[0])) dt.AddColumn(std::move(name));
    } catch (const engine::DataTableError& e) {
        engine::Log::WarningF("CSVFileHelper.OpenCSV: '{0}': header: {1}", filePath, e.what());
        throw CsvError("CSVFileHelper.OpenCSV: '" + filePath + "': header: " + e.what());
    }
    const size_t count = dt.Columns().size();
    for (size_t n = 1; n < lines.size(); ++n) {
        std::vector<std::string> fields = Split(lines[n]);
        if (fields.size() < count) {
            const std::string what = "line " + std::to_string(n + 1) + " has " + std::to_string(fields.size()) +
                                     " fields, the header has " + std::to_string(count);
            engine::Log::WarningF("CSVFileHelper.OpenCSV: '{0}': {1}", filePath, what);
            throw CsvError("CSVFileHelper.OpenCSV: '" + filePath + "': " + what);
        }
        fields.resize(count);
        dt.AddRow(std::move(fields));
    }
    if (!dt.Rows().empty()) dt.DefaultView().SetSort(dt.Columns()[0] + " asc");
    return dt;
}

}  // namespace kelm::core
