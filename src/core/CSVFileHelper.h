#pragma once
// Saves a table of named text columns as a comma-separated file and reads one back.
// Reading splits at every ',' (quotes mean nothing to it), so a value the writer had to
// quote does not come back as it was written.
#include <stdexcept>
#include <string>

#include "engine/core/DataTable.h"

namespace kelm::core {

// A file that is not a table: a data line shorter than the header, or a header that
// names a column twice.
class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CSVFileHelper {
public:
    // UTF-8 with a byte-order mark: the header (names as they are, joined by ","), then
    // one line per row. A value holding ',', '"', CR or LF is quoted, its '"' doubled.
    // Creates the folder and replaces the file atomically: on failure the old file stays
    // (Util.WriteTextFile's warning and error).
    static void SaveCSV(const engine::DataTable& dt, const std::string& fullPath);

    // The first line names the columns; each further line is a row of its first
    // (column count) fields, extra fields dropped. An empty file gives a table without
    // columns. When any row was read the default view sorts by the first column,
    // ascending; the rows stay in file order. Raises CsvError (logged as a warning), or
    // the file layer's error of Util.GetFileText.
    static engine::DataTable OpenCSV(const std::string& filePath);
};

}  // namespace kelm::core
