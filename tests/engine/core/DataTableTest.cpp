/*
 * Tests a table of string cells: its checks on columns and rows, sorting through its default view,
 * and what copies and moves take along. The view leaves the rows where they are and yields row
 * indexes, so the expected orders below refer to the insertion order in Sample.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/DataTable.h"

using kelm::engine::DataTable;
using kelm::engine::DataTableError;

namespace {

// Rows 0 to 3 are b2, a2, B1 and a1. Both columns hold ties to test stability, and the capital B
// tells byte order from an order that ignores case.
DataTable Sample() {
    DataTable dt;
    dt.AddColumn("name");
    dt.AddColumn("grade");
    dt.AddRow({"b", "2"});
    dt.AddRow({"a", "2"});
    dt.AddRow({"B", "1"});
    dt.AddRow({"a", "1"});
    return dt;
}

TEST(DataTable, RejectsDuplicateColumnsAndRowsOfTheWrongSize) {
    DataTable dt = Sample();
    EXPECT_THROW(dt.AddColumn("name"), DataTableError);
    EXPECT_THROW(dt.AddRow({"only"}), DataTableError);
    EXPECT_THROW(dt.AddRow({"a", "b", "c"}), DataTableError);
    EXPECT_EQ(dt.Rows().size(), 4u);
    // A column added late fills the existing rows with empty strings.
    dt.AddColumn("late");
    EXPECT_EQ(dt.Rows()[0], (DataTable::Row{"b", "2", ""}));
    EXPECT_EQ(dt.ColumnIndex("late"), 2);
    EXPECT_EQ(dt.ColumnIndex("Late"), -1);
}

TEST(DataTable, ViewSortsOrdinallyAndStably) {
    // For "grade asc, name desc", grade 1 holds rows 2 (B) and 3 (a), giving 3, 2, and grade 2
    // gives 0, 1. "name DESC" keeps the equal rows as 1, 3, so it is not the ascending order
    // reversed.
    struct Case {
        std::string sort;
        std::vector<size_t> order;
    } cases[] = {
        {"", {0, 1, 2, 3}},
        {"name", {2, 1, 3, 0}},  // "B" < "a" < "b" byte by byte; the two "a" keep their order
        {"name asc", {2, 1, 3, 0}},
        {"name DESC", {0, 1, 3, 2}},
        {"grade asc, name desc", {3, 2, 0, 1}},
        {" grade ,name", {2, 3, 1, 0}},
    };
    DataTable dt = Sample();
    for (const auto& c : cases) {
        dt.DefaultView().SetSort(c.sort);
        EXPECT_EQ(dt.DefaultView().Order(), c.order) << c.sort;
        EXPECT_EQ(dt.DefaultView().Sort(), c.sort);
    }
    EXPECT_EQ(dt.Rows()[0], (DataTable::Row{"b", "2"})) << "rows stay in their order";
}

TEST(DataTable, BadSortKeepsThePreviousOne) {
    DataTable dt = Sample();
    dt.DefaultView().SetSort("grade");
    for (const char* bad : {"nope", "name,", "name sideways", ","}) {
        EXPECT_THROW(dt.DefaultView().SetSort(bad), DataTableError) << bad;
        EXPECT_EQ(dt.DefaultView().Sort(), "grade");
    }
}

TEST(DataTable, CopiesAndMovesCarryTheirOwnView) {
    DataTable original = Sample();
    original.DefaultView().SetSort("name");
    DataTable copy = original;
    // The new row 4 sorts first in the original without another SetSort, and the copy does not see
    // it.
    original.AddRow({"0", "0"});
    EXPECT_EQ(copy.DefaultView().Order(), (std::vector<size_t>{2, 1, 3, 0}));
    EXPECT_EQ(original.DefaultView().Order(), (std::vector<size_t>{4, 2, 1, 3, 0}));
    DataTable moved = std::move(copy);
    EXPECT_EQ(moved.DefaultView().Sort(), "name");
    EXPECT_EQ(moved.DefaultView().Order(), (std::vector<size_t>{2, 1, 3, 0}));
    // Assigning to a moved-from table must make it fully usable again.
    copy = moved;
    EXPECT_EQ(copy.DefaultView().Order(), (std::vector<size_t>{2, 1, 3, 0}));
}

}  // namespace
