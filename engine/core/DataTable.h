#pragma once
// A table of named text columns and rows of one text value per column, with a default
// view that can present the rows sorted without reordering them.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataView.h"

namespace kelm::engine {

class DataTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataTable {
public:
    using Row = std::vector<std::string>;

    DataTable() : view_(*this) {}
    DataTable(const DataTable& other);
    DataTable(DataTable&& other) noexcept;
    DataTable& operator=(const DataTable& other);
    DataTable& operator=(DataTable&& other) noexcept;

    // Names are matched exactly; a name already taken raises DataTableError.
    void AddColumn(std::string name);
    const std::vector<std::string>& Columns() const { return columns_; }
    // -1 when there is no column of that name.
    int ColumnIndex(std::string_view name) const;

    // One value per column, in column order; any other count raises DataTableError.
    void AddRow(Row values);
    const std::vector<Row>& Rows() const { return rows_; }

    DataView& DefaultView() { return view_; }
    const DataView& DefaultView() const { return view_; }

private:
    std::vector<std::string> columns_;
    std::vector<Row> rows_;
    DataView view_;
};

}  // namespace kelm::engine
