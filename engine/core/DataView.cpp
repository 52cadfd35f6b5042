/*
 * Turns a sort expression into a list of row indexes and leaves the table's rows where they are.
 * SetSort parses the text only to check it and stores the string. Order parses it again on each
 * call, so its result follows rows and columns added since.
 */
#include "engine/core/DataView.h"

#include <algorithm>
#include <numeric>

#include "engine/core/DataTable.h"

namespace kelm::engine {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The word must follow a space and something before it, so a column called just "desc" is read as
// a name. `word` has to be lower case, as only `s` is folded.
bool EndsWithWord(std::string_view s, std::string_view word) {
    if (s.size() <= word.size() || s[s.size() - word.size() - 1] != ' ') return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = s[s.size() - word.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

}  // namespace

std::vector<DataView::Key> DataView::Parse(const std::string& expression) const {
    std::vector<Key> keys;
    if (Trim(expression).empty()) return keys;
    std::string_view rest = expression;
    for (;;) {
        const size_t comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        // Only trailing blanks go before the direction is read: a column name may begin
        // with a blank, as header names are taken as written.
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
        bool descending = false;
        if (EndsWithWord(part, "desc")) {
            descending = true;
            // Five characters are the space and "desc": "price desc" leaves "price".
            part.remove_suffix(5);
        } else if (EndsWithWord(part, "asc")) {
            part.remove_suffix(4);
        }
        int column = table_->ColumnIndex(part);
        // The exact name wins; the trimmed one serves expressions such as "a, b", whose second
        // part is " b".
        if (column < 0) column = table_->ColumnIndex(Trim(part));
        if (column < 0)
            throw DataTableError("sort '" + expression + "': no column named '" + std::string(Trim(part)) + "'");
        keys.push_back({static_cast<size_t>(column), descending});
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return keys;
}

void DataView::SetSort(std::string expression) {
    Parse(expression);  // raises before anything changes
    sort_ = std::move(expression);
}

std::vector<size_t> DataView::Order() const {
    const auto& rows = table_->Rows();
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // SetSort checked the names, and a table never loses a column.
    const std::vector<Key> keys = Parse(sort_);
    if (keys.empty()) return order;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (const Key& k : keys) {
            // The first key that differs decides. Values compare as text, so "10" comes before
            // "9". For values b, a, b the order is 1, 0, 2 ascending and 0, 2, 1 descending.
            const int c = rows[a][k.column].compare(rows[b][k.column]);
            if (c != 0) return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
    return order;
}

}  // namespace kelm::engine
