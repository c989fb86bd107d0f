#include "csv_file_check.h"

#include <algorithm>

#include "encoding/utf8.h"
#include "sources/csv_decode.h"

namespace glossmill::tool {
namespace {

constexpr std::size_t kHeaderFields = 4;  // Table, KeyHash, KeyName and one language
constexpr std::u16string_view kSeparatorLineStart = u"sep=";

// A separator as a message names it.
std::string SeparatorShown(char16_t c) {
    if (c == u'\t') return "tab";
    return "'" + encoding::EncodeUtf8(std::u16string(1, c)) + "'";
}

bool IsSplitAt(char16_t c) {
    return c == u',' || c == u'\t' || c == u';';
}

// The character a header row of too few fields seems to be split at: one that is no letter,
// digit, space or quote and splits it into at least four fields (the most frequent such); 0 when
// there is none.
char16_t LikelySeparator(std::u16string_view header) {
    char16_t best = 0;
    std::size_t bestCount = 0;
    for (char16_t c = 0x21; c < 0x7F; ++c) {
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
            c == u'"' || c == u'_' || IsSplitAt(c)) {
            continue;
        }
        const auto count = static_cast<std::size_t>(std::count(header.begin(), header.end(), c));
        if (count + 1 >= kHeaderFields && count > bestCount) {
            best = c;
            bestCount = count;
        }
    }
    return best;
}

}  // namespace

std::string EmptyFileContent(std::string_view bytes) {
    if (bytes.empty()) return "nothing";
    if (bytes.size() < 2) return "a single byte";
    const std::u16string content = sources::DecodeCsvContent(bytes);
    const bool marked = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF" ||
                        bytes.substr(0, 3) == "\xEF\xBB\xBF";
    // Line ends and further marks hold no row either.
    std::u16string_view rest = content;
    while (!rest.empty() && (rest.front() == u'\r' || rest.front() == u'\n' ||
                             rest.front() == 0xFEFF || rest.front() == u'\0')) {
        rest.remove_prefix(1);
    }
    if (rest.empty()) return marked ? "only a byte order mark" : "only line ends";
    const sources::CsvHeader header = sources::ReadCsvHeader(content);
    if (!header.found) {
        std::u16string_view line = rest.substr(0, rest.find(u'\n'));
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        return "only the line " + encoding::EncodeUtf8(line);
    }
    return {};
}

std::string EmptyFileMessage(const std::string& what) {
    return "is empty (it holds " + what + "): the game reads no text from it";
}

std::vector<CheckProblem> CheckFileHead(std::u16string_view content,
                                        const sources::CsvHeader& header, std::size_t headerLine) {
    std::vector<CheckProblem> problems;
    const std::u16string_view firstLine = content.substr(0, content.find(u'\n'));
    // A carriage return inside the first line: lines ended by it alone, which the reader does
    // not split at, so that the whole file is the header.
    const std::size_t cr = firstLine.find(u'\r');
    if (cr != std::u16string_view::npos && cr + 1 < firstLine.size()) {
        problems.push_back(
            {1, true,
             "the lines end in a carriage return alone (CR, as old Mac programs write them): the "
             "game splits lines at line feeds only, so it reads the whole file as its header and "
             "no text (save the file with Windows CR LF or LF line ends)"});
        return problems;
    }
    if (header.cells.size() >= kHeaderFields) return problems;
    // The separator line names what spreadsheet programs split at; the game splits the header at
    // a comma, tab or semicolon only.
    std::u16string_view sepLine = firstLine;
    if (!sepLine.empty() && sepLine.front() == u'"') sepLine.remove_prefix(1);
    const bool hasSepLine = headerLine > 1 && sepLine.substr(0, 4) == kSeparatorLineStart;
    const std::string fields =
        std::to_string(header.cells.size()) + (header.cells.size() == 1 ? " field" : " fields");
    if (hasSepLine && sepLine.size() > 4 && !IsSplitAt(sepLine[4])) {
        problems.push_back({1, true,
                            "line 1 names the separator " + SeparatorShown(sepLine[4]) +
                                ", which the game cannot split on (it splits at a comma, a tab "
                                "or a semicolon): the header reads as " +
                                fields +
                                " and the game reads no text (save the file with commas)"});
        return problems;
    }
    std::u16string_view headerText = content.substr(0, content.find(u'\n', 0));
    if (hasSepLine) {
        const std::size_t start = firstLine.size() + 1;
        headerText = start < content.size() ? content.substr(start) : std::u16string_view();
        headerText = headerText.substr(0, headerText.find(u'\n'));
    }
    if (const char16_t likely = LikelySeparator(headerText)) {
        problems.push_back({headerLine, true,
                            "the header seems split at " + SeparatorShown(likely) +
                                ", which the game cannot split on (it splits at a comma, a tab or "
                                "a semicolon): the header reads as " +
                                fields +
                                " and the game reads no text (save the file with commas)"});
        return problems;
    }
    problems.push_back({headerLine, true,
                        "the header has " + fields +
                            ", fewer than the four the game needs (Table, KeyHash, KeyName, then "
                            "a column per language): the game reads no text"});
    return problems;
}

}  // namespace glossmill::tool
