// Rows made by hand for the table tests, and the rows of a CSV read as readable lines.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "sources/text_rows.h"
#include "support/readable_text.h"

namespace glossmill::testing {

// A row's key and text are views: the texts of rows made by hand are kept here for the rest of
// the test run.
inline std::u16string_view Keep(std::u16string text) {
    static std::deque<std::u16string> kept;
    return kept.emplace_back(std::move(text));
}

inline sources::TextRow Row(std::u16string key, std::u16string text) {
    return {Keep(std::move(key)), Keep(std::move(text))};
}

using RowList = std::vector<sources::TextRow>;

// Every row of a read, one "table|key|text" line each: MAIN's rows, then each mission table
// after a "[name]" line.
inline std::string Listing(const sources::TextRows& rows) {
    std::string out;
    auto add = [&out](std::u16string_view table, const sources::TextRow& r) {
        out += Printable(table) + "|" + Printable(r.key) + "|" + Printable(r.text) + "\n";
    };
    for (const auto& r : rows.Main()) add(u"MAIN", r);
    for (const auto& table : rows.Missions()) {
        out += "[" + Printable(table.name) + "]\n";
        for (const auto& r : table.rows) add(table.name, r);
    }
    return out;
}

}  // namespace glossmill::testing
