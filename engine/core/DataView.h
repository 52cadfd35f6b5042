#pragma once
// The sorted face of a DataTable. The sort expression is a comma-separated list of
// column names, each optionally followed by " asc" or " desc" (any case); values compare
// byte by byte (ordinal) and equal keys keep the table's row order.
#include <cstddef>
#include <string>
#include <vector>

namespace kelm::engine {

class DataTable;

class DataView {
public:
    explicit DataView(const DataTable& table) : table_(&table) {}

    const std::string& Sort() const { return sort_; }
    // An expression naming a column the table lacks raises DataTableError and keeps
    // the previous sort. "" shows the rows in table order.
    void SetSort(std::string expression);

    // Indexes into the table's rows, in view order.
    std::vector<size_t> Order() const;

private:
    friend class DataTable;

    struct Key {
        size_t column;
        bool descending;
    };
    std::vector<Key> Parse(const std::string& expression) const;

    const DataTable* table_;
    std::string sort_;
};

}  // namespace kelm::engine
