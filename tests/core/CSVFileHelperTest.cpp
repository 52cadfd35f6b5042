#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/CSVFileHelper.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using kelm::core::CsvError;
using kelm::core::CSVFileHelper;
using kelm::engine::DataTable;
using kelm::engine::IOException;
using kelm::engine::LogLevel;
using kelm::test::LogCapture;
using kelm::test::TempDir;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

DataTable Table(const std::vector<std::string>& columns, const std::vector<DataTable::Row>& rows) {
    DataTable dt;
    for (const auto& c : columns) dt.AddColumn(c);
    for (const auto& r : rows) dt.AddRow(r);
    return dt;
}

TEST(CSVFileHelper, SaveWritesBomHeaderAndQuotedFields) {
    TempDir dir;
    const DataTable dt = Table({"id", "text"}, {{"1", "plain"},
                                                {"2", "a,b"},
                                                {"3", "say \"hi\""},
                                                {"4", "two\nlines"},
                                                {"5", "cr\r"},
                                                {"6", ""},
                                                {"7", "中文"}});
    CSVFileHelper::SaveCSV(dt, dir / "new/folder/t.csv");
    EXPECT_EQ(dir.Read("new/folder/t.csv"), kBom +
                                                "id,text\n"
                                                "1,plain\n"
                                                "2,\"a,b\"\n"
                                                "3,\"say \"\"hi\"\"\"\n"
                                                "4,\"two\nlines\"\n"
                                                "5,\"cr\r\"\n"
                                                "6,\n"
                                                "7,中文\n");
    // Header names go out as they are.
    CSVFileHelper::SaveCSV(Table({"a,b", "q\""}, {}), dir / "h.csv");
    EXPECT_EQ(dir.Read("h.csv"), kBom + "a,b,q\"\n");
}

TEST(CSVFileHelper, QuotedCommaComesBackAsTwoFieldsWithTheQuotes) {
    TempDir dir;
    CSVFileHelper::SaveCSV(Table({"name", "note"}, {{"x,y", "z"}}), dir / "t.csv");
    const DataTable back = CSVFileHelper::OpenCSV(dir / "t.csv");
    EXPECT_EQ(back.Columns(), (std::vector<std::string>{"name", "note"}));
    ASSERT_EQ(back.Rows().size(), 1u);
    EXPECT_EQ(back.Rows()[0], (DataTable::Row{"\"x", "y\""}));
}

TEST(CSVFileHelper, OpenTable) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> columns;
        std::vector<DataTable::Row> rows;
        std::string sort;
        std::vector<size_t> order;
    } cases[] = {
        {"empty file", "", {}, {}, "", {}},
        {"mark only", kBom, {}, {}, "", {}},
        {"header only", kBom + "a,b\n", {"a", "b"}, {}, "", {}},
        {"header without break", "a,b", {"a", "b"}, {}, "", {}},
        {"rows, extra field dropped, CRLF",
         kBom + "k,v\r\n2,x\r\n1,y,extra\r\n10,z\r\n",
         {"k", "v"},
         {{"2", "x"}, {"1", "y"}, {"10", "z"}},
         "k asc",
         {1, 2, 0}},
        {"equal keys keep file order",
         "k,v\n b,1\n a,2\n b,3\n",
         {"k", "v"},
         {{" b", "1"}, {" a", "2"}, {" b", "3"}},
         "k asc",
         {1, 0, 2}},
        {"one column takes an empty line", "a\n\nz\rm", {"a"}, {{""}, {"z"}, {"m"}}, "a asc", {0, 2, 1}},
        {"chinese, no mark", "名字,值\n乙,2\n甲,1\n", {"名字", "值"}, {{"乙", "2"}, {"甲", "1"}}, "名字 asc", {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("t.csv", c.content);
        const DataTable dt = CSVFileHelper::OpenCSV(dir / "t.csv");
        EXPECT_EQ(dt.Columns(), c.columns);
        EXPECT_EQ(dt.Rows(), c.rows);
        EXPECT_EQ(dt.DefaultView().Sort(), c.sort);
        EXPECT_EQ(dt.DefaultView().Order(), c.order);
    }
}

TEST(CSVFileHelper, OpenFailsWithAWarning) {
    struct Case {
        const char* name;
        std::string content;
        std::string log;
    } cases[] = {
        {"short line", "a,b,c\n1,2,3\n1,2\n", "line 3 has 2 fields, the header has 3"},
        {"empty line", "a,b\n\n1,2\n", "line 2 has 1 fields, the header has 2"},
        {"column named twice", "a,b,a\n1,2,3\n", "a column named 'a' already exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("t.csv", c.content);
        LogCapture cap;
        EXPECT_THROW(CSVFileHelper::OpenCSV(dir / "t.csv"), CsvError);
        EXPECT_EQ(cap.Count(LogLevel::Warning, "CSVFileHelper.OpenCSV: '" + dir / "t.csv" + "'"), 1u);
        EXPECT_EQ(cap.Count(LogLevel::Warning, c.log), 1u);
    }
    TempDir dir;
    LogCapture cap;
    EXPECT_THROW(CSVFileHelper::OpenCSV(dir / "missing.csv"), IOException);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "missing.csv"), 1u);
}

TEST(CSVFileHelper, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    dir.Write("t.csv", "old table");
    DataTable big = Table({"v"}, {});
    for (int i = 0; i < 4096; ++i) big.AddRow({std::string(32, 'x')});
    LogCapture cap;
    {
        kelm::test::FileSizeLimit limit(1024);
        EXPECT_THROW(CSVFileHelper::SaveCSV(big, dir / "t.csv"), IOException);
    }
    EXPECT_EQ(cap.Count(LogLevel::Warning, "Util.WriteTextFile: "), 1u);
    EXPECT_EQ(dir.Read("t.csv"), "old table");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temp file left";
}

}  // namespace
