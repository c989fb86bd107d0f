/*
 * Turns the reports of the start-up and of a text load into lines of the plug-in's log, one
 * function per stage: header, redirections, settings, CSV file, font table and CLEO texts. Each
 * line is a LogLine whose destructor appends it, so the braced blocks decide where one line ends
 * and the next begins. Long lists are capped: the report's kept line numbers, kMapProblemsShown
 * map lines and CleoFolderReport::kFilesKept files are named, and the rest are only counted.
 * Nothing here keeps state: every function reads its report, the settings and the active game.
 */
#include "core/load_log.h"

#include <algorithm>
#include <cstdio>

#include "core/settings_file.h"
#include "game/code_patch.h"
#include "game/release.h"
#include "platform/os.h"

namespace glossmill::core {
namespace {

// Broken lines of a map file named one by one; the rest are counted.
constexpr std::size_t kMapProblemsShown = 5;
// Any value other than tab or semicolon is named "comma", so an unexpected separator is logged as
// a comma.
const char* SeparatorName(char16_t separator) {
    switch (separator) {
        case u'\t':
            return "tab";
        case u';':
            return "semicolon";
        default:
            return "comma";
    }
}

// Opens " (line 4" / " (lines 4, 9, ..." : the lines kept of `count` in all, "..." when more were
// not kept. The caller closes the parenthesis.
template <std::size_t N>
void AppendLineList(LogLine& line, std::size_t count, const std::size_t (&lines)[N]) {
    const std::size_t shown = std::min(count, N);
    line << " (line" << (shown > 1 ? "s" : "");
    for (std::size_t i = 0; i < shown; ++i) line << (i == 0 ? " " : ", ") << lines[i];
    if (count > shown) line << ", ...";
}

}  // namespace

// The version line always comes first; the release line follows it.
void LogStartupHeader(PluginLog& log) {
    const host::GameDescription& game = host::ActiveGame();
    LogLine(log) << "Glossmill " << GLOSSMILL_VERSION << " for " << game.title;
    const host::GameRelease* release = host::RunningRelease();
    if (release) {
        LogLine(log) << "game release: " << release->name << " (" << release->code << ")";
    } else if (host::ReleasesBegin(game.game) != host::ReleasesEnd(game.game)) {
        LogLine(log) << "game release: not recognised (no known release's signature found)";
    }
}

void LogRedirections(PluginLog& log, const PluginSettings& settings,
                     const std::optional<host::TextFunctions>& functions) {
    // Enable is checked first, so with Enable=0 nothing is said about whether the functions were
    // found.
    if (!settings.Enable) {
        LogLine(log) << "texts: not replaced: Enable=0 in the settings file (the game shows its "
                        "own texts; set Enable=1 and restart the game)";
    } else if (!functions) {
        // MissingRedirectionFact may give null; the generic wording "its text functions" is used
        // then.
        const char* missing = host::MissingRedirectionFact();
        LogLine(log) << "texts: not replaced: Glossmill does not know where this release keeps "
                     << (missing ? missing : "its text functions")
                     << " (the game shows its own texts)";
    } else if (!functions->unload) {
        // A TextFunctions without `unload` still counts as replaced; the line only notes the
        // exception.
        LogLine(log) << "texts: replaced (the game's text functions are redirected to Glossmill, "
                        "but for CText::Unload, which stays the game's own)";
    } else {
        LogLine(log) << "texts: replaced (the game's text functions are redirected to Glossmill)";
    }
}

void LogSettings(PluginLog& log, const PluginSettings& settings, bool fileRead) {
    if (!fileRead) {
        LogLine(log) << "settings file " << kSettingsRelativePath
                     << ": not found, the defaults are used";
    } else {
        LogLine(log) << "settings file " << kSettingsRelativePath << ": read";
    }
    {
        // The settings go on one line, built in its own block so that its destructor appends it
        // before any findings lines.
        LogLine line(log);
        line << "settings:";
        for (const SettingText& setting : SettingsAsText(settings, host::ActiveGame())) {
            line << " " << setting.key << "=" << std::string_view(setting.value);
        }
    }
    // The findings are only logged when a file was read.
    if (!fileRead) return;
    for (const SettingsFinding& finding : LastSettingsFindings()) {
        LogLine line(log);
        line << "settings file";
        if (finding.line > 0) line << " line " << finding.line;
        line << ": " << std::string_view(DescribeSettingsFinding(finding, host::ActiveGame()));
    }
}

void LogCsvRead(PluginLog& log, const PluginSettings& settings, const char* joinedPath,
                int languageNumber, const sources::CsvReadReport& report) {
    using Outcome = sources::CsvReadReport::Outcome;
    const std::string_view csv(settings.GxtCsvPath);
    // The path checks come before the report's outcome, which is not looked at when either of them
    // fails.
    if (IsAbsoluteSettingsPath(settings.GxtCsvPath)) {
        LogLine(log) << "CSV file: none read: GxtCsvPath " << csv
                     << " is not relative to the game folder (write it as quarnby_mods\\...)";
        return;
    }
    if (!joinedPath) {
        LogLine(log) << "CSV file: none read: the game folder joined with " << csv
                     << " is longer than 260 characters";
        return;
    }
    switch (report.outcome) {
        case Outcome::Read:
            break;
        case Outcome::NotRead:
            // NotRead returns without any line at all, and without the kept-rows note below.
            return;
        case Outcome::Missing:
            LogLine(log) << "CSV file: none read: " << csv << " does not exist";
            break;
        case Outcome::Folder:
            LogLine(log) << "CSV file: none read: " << csv << " is a folder";
            break;
        case Outcome::Unreadable:
            LogLine(log) << "CSV file: none read: " << csv << " " << sources::kUnreadableFileReason;
            break;
        case Outcome::TooShort:
            LogLine(log) << "CSV file: none read: " << csv << " is empty";
            break;
        case Outcome::OnlySeparatorLine:
            LogLine(log) << "CSV file: none read: " << csv << " holds nothing but its sep= line";
            break;
        case Outcome::OutOfMemory:
            LogLine(log) << "CSV file: none read: " << csv << " does not fit in memory";
            break;
    }
    // Every failed outcome except NotRead reaches this point after its reason line, so the
    // kept-rows note always follows the reason.
    if (report.outcome != Outcome::Read) {
        LogLine(log) << "texts: the previous read's rows are kept (none on the first load)";
        return;
    }
    {
        LogLine line(log);
        line << "CSV file: " << csv << ", " << sources::CsvEncodingName(report.encoding);
        if (report.encoding == sources::CsvReadReport::Encoding::Ansi) {
            // Only an ANSI read names its code page, for example ", ANSI 1252 (no mark, and not
            // valid UTF-8)".
            line << " " << report.codePage << " (no mark, and not valid UTF-8)";
        }
        line << ", separator " << SeparatorName(report.separator);
    }
    if (report.encoding == sources::CsvReadReport::Encoding::Utf8 && report.strayBytes > 0) {
        LogLine line(log);
        line << "bytes not UTF-8: " << report.strayBytes << " on " << report.strayLines << " line"
             << (report.strayLines == 1 ? "" : "s");
        AppendLineList(line, report.strayLines, report.strayLineNumbers);
        line << "): each is read on its own in the ANSI code page " << report.codePage
             << ", the rest of the file as UTF-8";
    }
    {
        LogLine line(log);
        line << "language " << languageNumber << ": ";
        const std::u16string setting = settings.LanguageColumnName();
        sources::DescribeColumnChoice(line, {report.columnChoice, report.languageColumn,
                                             report.ColumnName(), report.headerFields, setting});
    }
    LogLine(log) << "rows read: " << report.rowsRead;
    if (report.rowsSkipped > 0) {
        LogLine line(log);
        line << "rows skipped: " << report.rowsSkipped;
        // As with the stray bytes, the ")" that follows closes the parenthesis AppendLineList
        // opened.
        AppendLineList(line, report.rowsSkipped, report.skippedLines);
        line << "): fewer fields than the language column needs";
    }
    if (report.emptyCellsFilled > 0) {
        LogLine(log) << "empty cells: " << report.emptyCellsFilled
                     << " filled from the american or english column of their row "
                        "(EmptyTextFallback=1)";
    }
    // A game with mission tables always gets the count, even 0; any other game gets a line only
    // when the file held such tables.
    if (host::ActiveGame().hasMissionTable) {
        LogLine(log) << "mission tables: " << report.missionTables;
    } else if (report.missionTables > 0) {
        LogLine(log) << "tables other than MAIN: " << report.missionTables
                     << " (never shown: this game has no mission tables)";
    }
}

void LogFontTable(PluginLog& log, const PluginSettings& settings, const FontSetting& font,
                  bool applied) {
    {
        LogLine line(log);
        line << "font table: ";
        // A table without a map file name is the stock one; a table with one came from the map
        // file.
        if (font.table && font.mapFile.empty()) {
            line << "the stock font's (FontTable=1: the CSV file's letters become the game's "
                    "font codes)";
        } else if (font.table) {
            line << "map file " << std::string_view(settings.FontTable)
                 << " in quarnby_mods\\Glossmill, " << font.table->Size() << " codes";
        } else if (font.unreadable) {
            line << "none: the map file " << std::string_view(settings.FontTable)
                 << " in quarnby_mods\\Glossmill cannot be read (the CSV file's texts go to the "
                    "game as they are)";
        } else {
            line << "none (FontTable=0: the CSV file holds the games' font codes)";
        }
        // The "not used" note goes on the same line as the table's description, and only when
        // there is a table.
        if (font.table && !applied) {
            line << "; not used: with SACharEncoding=" << settings.SACharEncoding
                 << " the game's texts are not font codes";
        }
    }
    // With 8 broken lines, 5 are named one by one and then "3 more broken lines, skipped" follows.
    const std::size_t shown = std::min(font.problems.size(), kMapProblemsShown);
    for (std::size_t i = 0; i < shown; ++i) {
        LogLine(log) << "map file " << std::string_view(settings.FontTable) << " line "
                     << font.problems[i].line << ": " << font.problems[i].message
                     << "; the line is skipped";
    }
    if (font.problems.size() > shown) {
        LogLine(log) << "map file " << std::string_view(settings.FontTable) << ": "
                     << font.problems.size() - shown << " more broken lines, skipped";
    }
}

void LogCleoRead(PluginLog& log, const sources::CleoFolderReport& report) {
    // A folder path that is too long ends the report with this line alone.
    if (!report.folderPathFits) {
        LogLine(log) << "CLEO texts: none read: the folder's path is longer than 260 characters";
        return;
    }
    {
        LogLine line(log);
        line << "CLEO texts: " << report.files << " file" << (report.files == 1 ? "" : "s")
             << " in CLEO\\CLEO_TEXT, " << report.entries << " entr"
             << (report.entries == 1 ? "y" : "ies") << " read";
        // Unread files are counted from the difference between files found and files read.
        if (report.filesRead < report.files) {
            line << "; " << report.files - report.filesRead << " could not be read";
        }
    }
    // Only the first kFilesKept files are described, since `firstFiles` holds no more.
    const std::size_t described = std::min(report.files, sources::CleoFolderReport::kFilesKept);
    for (std::size_t i = 0; i < described; ++i) {
        const sources::CleoFolderReport::File& file = report.firstFiles[i];
        LogLine line(log);
        line << "CLEO file " << AnsiText{file.Name()} << ": ";
        if (!file.read) {
            line << "could not be read";
            // `continue` leaves the block, so the destructor still appends "could not be read"
            // without an entry count.
            continue;
        }
        switch (file.encoding) {
            case sources::CleoTextEncoding::Ansi:
                // The code page is the system's ANSI code page at the time the log is written.
                line << "the ANSI code page " << os::AnsiCodePage() << " (no mark)";
                break;
            case sources::CleoTextEncoding::ByteValues:
                line << "no mark: each byte is the font code of its value, as the file's author "
                        "typed it";
                break;
            case sources::CleoTextEncoding::Utf8WithMark:
                line << "UTF-8 with its mark";
                break;
            case sources::CleoTextEncoding::Utf16WithMark:
                line << "UTF-16 (little-endian, with its mark)";
                break;
            case sources::CleoTextEncoding::Utf16BigEndianWithMark:
                line << "UTF-16 (big-endian, with its mark)";
                break;
        }
        line << ", " << file.entries << " entr" << (file.entries == 1 ? "y" : "ies");
    }
    // Files past those described are only counted.
    if (report.files > described) {
        LogLine(log) << "CLEO files: " << report.files - described << " more, not listed";
    }
}

}  // namespace glossmill::core
