/*
 * Keeps every row exactly as wide as the column list: adding a column widens existing rows, and a
 * row of another width is refused. Copying and moving carry over columns, rows and the view's sort
 * text. The view's table pointer is left out of both, because it must point at the table that
 * holds the view.
 */
#include "engine/core/DataTable.h"

#include <utility>

namespace kelm::engine {

// The view points at its table, so a copied or moved table takes a view of its own.
DataTable::DataTable(const DataTable& other) : columns_(other.columns_), rows_(other.rows_), view_(*this) {
    // The text can be taken without parsing it again, since the columns it names were copied along
    // with it.
    view_.sort_ = other.view_.sort_;
}

DataTable::DataTable(DataTable&& other) noexcept
    : columns_(std::move(other.columns_)), rows_(std::move(other.rows_)), view_(*this) {
    view_.sort_ = std::move(other.view_.sort_);
}

DataTable& DataTable::operator=(const DataTable& other) {
    if (this != &other) {
        columns_ = other.columns_;
        rows_ = other.rows_;
        view_.sort_ = other.view_.sort_;
    }
    return *this;
}

DataTable& DataTable::operator=(DataTable&& other) noexcept {
    if (this != &other) {
        columns_ = std::move(other.columns_);
        rows_ = std::move(other.rows_);
        view_.sort_ = std::move(other.view_.sort_);
    }
    return *this;
}

void DataTable::AddColumn(std::string name) {
    if (ColumnIndex(name) >= 0) throw DataTableError("a column named '" + name + "' already exists");
    columns_.push_back(std::move(name));
    // Rows added before the column get an empty value for it.
    for (Row& row : rows_) row.emplace_back();
}

int DataTable::ColumnIndex(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == name) return static_cast<int>(i);
    return -1;
}

void DataTable::AddRow(Row values) {
    // Checked before the push, so a refused row changes nothing and DataView::Order can index any
    // row by a column number.
    if (values.size() != columns_.size())
        throw DataTableError("a row needs " + std::to_string(columns_.size()) + " values, got " +
                             std::to_string(values.size()));
    rows_.push_back(std::move(values));
}

}  // namespace kelm::engine
