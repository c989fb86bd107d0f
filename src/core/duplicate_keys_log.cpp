// The text load's count of keys left out as duplicates, with the lines of the first few, and
// its log line.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <span>
#include <utility>

#include "core/load_log.h"
#include "core/text_load_steps.h"

namespace glossmill::core {
namespace {

// Keys and table names are cut to this many characters in the log.
constexpr std::size_t kNameShown = 40;

std::u16string_view Shown(std::u16string_view name) {
    return name.substr(0, kNameShown);
}

// A row left out as a duplicate, with its table and the row kept in its place.
struct LeftOutRow {
    std::u16string_view table;
    const sources::TextRow* row = nullptr;
    const sources::TextRow* kept = nullptr;
};

// The first few rows left out, by their place in the file's text; rows whose key lies elsewhere
// (a quoted key over several lines) come last.
class FirstLeftOut {
public:
    explicit FirstLeftOut(std::u16string_view text) : text_(text) {}

    void Add(std::u16string_view table, std::span<const sources::TextRow> rows,
             const text::DuplicateKeys& duplicates) {
        const std::size_t n = std::min(duplicates.count, text::DuplicateKeys::kKept);
        for (std::size_t i = 0; i < n; ++i) {
            const LeftOutRow candidate{table, &rows[duplicates.first[i].row],
                                       &rows[duplicates.first[i].keptRow]};
            std::size_t at = count_;
            while (at > 0 && Before(candidate, rows_[at - 1])) --at;
            if (at >= kShown) continue;
            for (std::size_t j = std::min(count_, kShown - 1); j > at; --j) rows_[j] = rows_[j - 1];
            rows_[at] = candidate;
            count_ = std::min(count_ + 1, kShown);
        }
    }

    std::span<const LeftOutRow> Rows() const { return {rows_, count_}; }

private:
    static constexpr std::size_t kShown = text::DuplicateKeys::kKept;

    std::size_t Place(const LeftOutRow& r) const {
        const auto at = reinterpret_cast<std::uintptr_t>(r.row->key.data());
        const auto first = reinterpret_cast<std::uintptr_t>(text_.data());
        const std::size_t bytes = text_.size() * sizeof(char16_t);
        return at >= first && at - first < bytes ? at - first : bytes;
    }
    bool Before(const LeftOutRow& a, const LeftOutRow& b) const { return Place(a) < Place(b); }

    std::u16string_view text_;
    LeftOutRow rows_[kShown];
    std::size_t count_ = 0;
};

}  // namespace

DuplicateKeysReport FindDuplicateKeys(const sources::TextRows& rows,
                                      std::vector<text::KeyOrderEntry>& mainOrder, bool& ordered) {
    DuplicateKeysReport report;
    text::DuplicateKeys duplicates;
    FirstLeftOut first(rows.SourceText());
    ordered = false;
    try {
        text::OrderKeys(rows.Main(), mainOrder, &duplicates);
    } catch (const std::bad_alloc&) {
        std::vector<text::KeyOrderEntry>().swap(mainOrder);
        return report;
    }
    ordered = true;
    first.Add(u"MAIN", rows.Main(), duplicates);
    report.count = duplicates.count;
    // The mission tables' key arrays are built when a mission loads; their duplicates are counted
    // now, so that the log shows them with the rest of the file.
    try {
        std::vector<text::KeyOrderEntry> order;
        for (const sources::TextTable& table : rows.Missions()) {
            text::DuplicateKeys missionDuplicates;
            text::OrderKeys(table.rows, order, &missionDuplicates);
            first.Add(table.name, table.rows, missionDuplicates);
            report.count += missionDuplicates.count;
        }
    } catch (const std::bad_alloc&) {
        report.missionsCounted = false;
    }
    if (report.count == 0) return report;

    // The lines, counted in one pass over the text in the order of the places asked for.
    const std::span<const LeftOutRow> shown = first.Rows();
    report.first.resize(shown.size());
    struct Place {
        const char16_t* at;
        std::size_t* line;
    };
    Place places[2 * text::DuplicateKeys::kKept];
    std::size_t placeCount = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        DuplicateKeysReport::LeftOut& out = report.first[i];
        out.table = Shown(shown[i].table);
        out.key = Shown(shown[i].row->key);
        out.keptKey = Shown(shown[i].kept->key);
        places[placeCount++] = {shown[i].row->key.data(), &out.line};
        places[placeCount++] = {shown[i].kept->key.data(), &out.keptLine};
    }
    // Six places at most: sorted by insertion.
    for (std::size_t i = 1; i < placeCount; ++i) {
        for (std::size_t j = i;
             j > 0 && std::less<const char16_t*>()(places[j].at, places[j - 1].at); --j) {
            std::swap(places[j], places[j - 1]);
        }
    }
    sources::TextLineCounter counter(rows.SourceText());
    for (std::size_t i = 0; i < placeCount; ++i) *places[i].line = counter.LineOf(places[i].at);
    return report;
}

void LogDuplicateKeys(PluginLog& log, const DuplicateKeysReport& report, bool keysAreHashed) {
    if (!report.missionsCounted) {
        LogLine(log) << "duplicate keys: not counted in the mission tables (out of memory)";
    }
    if (report.count == 0) return;
    LogLine line(log);
    line << "duplicate keys: " << report.count << (report.count == 1 ? " row" : " rows")
         << " left out, the first row of each key wins:";
    for (std::size_t i = 0; i < report.first.size(); ++i) {
        const DuplicateKeysReport::LeftOut& r = report.first[i];
        line << (i == 0 ? " " : ", ");
        if (r.line != 0) line << "line " << r.line << " ";
        line << "\"" << r.key << "\" in " << r.table << " (kept: ";
        if (r.keptLine != 0) {
            line << "line " << r.keptLine;
        } else if (r.keptKey == r.key) {
            line << "an earlier row";  // a key quoted over several lines lies outside the text
        }
        if (r.keptKey != r.key) {
            line << (r.keptLine != 0 ? " " : "") << "\"" << r.keptKey << "\", "
                 << (keysAreHashed ? "the same key hash" : "the same first 8 bytes");
        }
        line << ")";
    }
    if (report.count > report.first.size()) line << ", ...";
}

}  // namespace glossmill::core
