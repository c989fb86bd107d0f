/*
 * Compares the texts of two text sets key by key and reports the result. CompareKeys turns the old
 * and new row indices of each key pair into a change. CountChanges tallies those changes per
 * table, and PrintChangeCounts or FormatReport writes them out. TokensStillMatch and TokenSummary
 * check the ~k~ key names and ~1~ number places that a translation has to keep when its original
 * changes.
 */
#include "text_changes.h"

#include <algorithm>

#include "commands.h"
#include "encoding/font_text.h"
#include "encoding/utf8.h"
#include "gxt/gxt_reader.h"
#include "platform/os.h"

namespace glossmill::tool {
namespace {

std::u16string_view TableOf(const TextSet& set, std::size_t row) {
    // A row with no cells belongs to the table with the empty name.
    return set.cells.rows[row].empty() ? std::u16string_view() : set.cells.rows[row][0];
}

// The tokens a translation must keep: the key names after `~k~` and the `~1~` number places.
struct Tokens {
    std::vector<std::u16string_view> keyNames;
    std::size_t numbers = 0;
    bool operator==(const Tokens&) const = default;
};

Tokens TokensOf(std::u16string_view text) {
    Tokens tokens;
    // afterK holds only across tokens that touch: any other unit clears it, so in "~k~ ~X~" the
    // token ~X~ is not taken as a key name.
    bool afterK = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != u'~') {
            ++i;
            afterK = false;
            continue;
        }
        const std::size_t end = encoding::TokenEnd(text, i);
        const std::u16string_view token = text.substr(i, end - i);
        if (afterK) {
            // The whole token after ~k~ is kept, tildes included: "~k~~GO~" gives the key name
            // "~GO~".
            tokens.keyNames.push_back(token);
            afterK = false;
        } else if (token == u"~k~" || token == u"~K~") {
            afterK = true;
        } else if (token == u"~1~") {
            ++tokens.numbers;
        }
        i = end;
    }
    // Sorting makes the order of key names irrelevant. Duplicates stay, so one ~k~~GO~ does not
    // match two.
    std::sort(tokens.keyNames.begin(), tokens.keyNames.end());
    return tokens;
}

void AppendField(std::string& out, std::u16string_view field) {
    const std::string text = encoding::EncodeUtf8(field);
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    // Quoting follows CSV: the field is wrapped in quotes and each inner quote is doubled.
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

const char* ChangeName(Change change) {
    switch (change) {
        case Change::Unchanged:
            return "unchanged";
        case Change::Changed:
            return "changed";
        case Change::Added:
            return "added";
        case Change::Moved:
            return "moved";
        case Change::Removed:
            // Removed, and any value outside the listed ones, falls through to "removed".
            break;
    }
    return "removed";
}

std::vector<KeyChange> CompareKeys(const TextSet& oldSet, std::size_t oldColumn,
                                   const TextSet& newSet, std::size_t newColumn,
                                   const std::vector<sources::KeyPair>& pairs) {
    // One change per pair, in the pairs' order.
    std::vector<KeyChange> changes;
    changes.reserve(pairs.size());
    for (const sources::KeyPair& pair : pairs) {
        KeyChange c;
        c.pair = pair;
        if (pair.oldIndex == sources::KeyPair::kNone) {
            c.change = Change::Added;
        } else if (pair.newIndex == sources::KeyPair::kNone) {
            c.change = Change::Removed;
        } else {
            const std::u16string_view a = oldSet.Cell(pair.oldIndex, oldColumn);
            const std::u16string_view b = newSet.Cell(pair.newIndex, newColumn);
            // Sets that hold letters compare as they stand; only codes need reading first.
            c.textChanged =
                (oldSet.codes || newSet.codes) ? oldSet.Letters(a) != newSet.Letters(b) : a != b;
            // A moved key reports Moved even when its text changed as well; textChanged still
            // records that.
            c.change = pair.moved      ? Change::Moved
                       : c.textChanged ? Change::Changed
                                       : Change::Unchanged;
        }
        changes.push_back(c);
    }
    return changes;
}

std::map<std::u16string, ChangeCounts> CountChanges(const TextSet& oldSet, const TextSet& newSet,
                                                    const std::vector<KeyChange>& changes) {
    std::map<std::u16string, ChangeCounts> counts;
    for (const KeyChange& c : changes) {
        // A removed key has only an old row, so it is counted under its old table.
        const std::u16string_view table = c.pair.newIndex != sources::KeyPair::kNone
                                              ? TableOf(newSet, c.pair.newIndex)
                                              : TableOf(oldSet, c.pair.oldIndex);
        ++counts[std::u16string(table)][c.change];
    }
    return counts;
}

void PrintChangeCounts(const char* command, const std::map<std::u16string, ChangeCounts>& counts) {
    ChangeCounts total;
    const auto line = [&](const std::string& name, const ChangeCounts& c) {
        std::string text = std::string(command) + ": " + name + ":";
        for (Change change :
             {Change::Unchanged, Change::Changed, Change::Added, Change::Moved, Change::Removed}) {
            text += (change == Change::Unchanged ? " " : ", ") + WithThousands(c[change]) + " " +
                    ChangeName(change);
        }
        os::WriteText(stdout, text + "\n");
    };
    for (const auto& [table, c] : counts) {
        line(encoding::EncodeUtf8(table), c);
        // There are five counts, one for each Change value, in enum order.
        for (int i = 0; i < 5; ++i) total.counts[i] += c.counts[i];
    }
    line("in all " + WithThousands(counts.size()) + (counts.size() == 1 ? " table" : " tables"),
         total);
}

void FillReportKey(const TextSet& set, std::size_t row, host::Game game, ReportRow& out) {
    const std::vector<std::u16string_view>& cells = set.cells.rows[row];
    const std::u16string_view name = cells.size() > 2 ? cells[2] : u"";
    const std::u16string_view hashText = cells.size() > 1 ? cells[1] : u"";
    // The name in the third cell is used, else the hash text in the second cell.
    out.key = std::u16string(name.empty() ? hashText : name);
    if (game == host::Game::SA) {
        const std::string hash = gxt::FormatKeyHash(sources::KeyHashOf(set.keys[row].key));
        out.hash.assign(hash.begin(), hash.end());
    }
}

std::string FormatReport(const std::vector<ReportRow>& rows) {
    // The UTF-8 byte order mark and CRLF line ends open the report; the header order matches the
    // fields written below.
    std::string out =
        "\xEF\xBB\xBF"
        "change,table,key,hash,old_table,column,old_source,new_source,translation,"
        "state\r\n";
    for (const ReportRow& r : rows) {
        out += ChangeName(r.change);
        for (const std::u16string* field : {&r.table, &r.key, &r.hash, &r.oldTable, &r.column,
                                            &r.oldSource, &r.newSource, &r.translation, &r.state}) {
            out += ',';
            AppendField(out, *field);
        }
        out += "\r\n";
    }
    return out;
}

bool TokensStillMatch(std::u16string_view translation, std::u16string_view oldOriginal,
                      std::u16string_view newOriginal) {
    const Tokens wanted = TokensOf(newOriginal);
    // If the original's tokens are unchanged, the translation passes whatever it holds. Otherwise
    // it must carry exactly the new original's tokens.
    if (TokensOf(oldOriginal) == wanted) return true;
    return TokensOf(translation) == wanted;
}

std::u16string TokenSummary(std::u16string_view text) {
    const Tokens tokens = TokensOf(text);
    std::u16string out;
    for (std::u16string_view name : tokens.keyNames) {
        out += out.empty() ? u"" : u" ";
        out += u"~k~";
        out += name;
    }
    if (tokens.numbers) {
        out += out.empty() ? u"" : u" ";
        const std::string n = std::to_string(tokens.numbers);
        // For example, "~k~~A~ ~1~ ~1~" is summarised as "~k~~A~ ~1~ x2", and a text with no
        // tokens as "none".
        out += u"~1~ x" + std::u16string(n.begin(), n.end());
    }
    return out.empty() ? u"none" : out;
}

}  // namespace glossmill::tool
