#include "core/text_load.h"

#include <string>
#include <utility>
#include <vector>

#include "core/font_setting.h"
#include "core/load_log.h"
#include "core/log.h"
#include "core/settings.h"
#include "game/code_patch.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"
#include "text/game_encoding.h"
#include "text/key_array.h"
#include "text/replacements.h"
#include "text/stores.h"
#include "text/table_release.h"

namespace glossmill::core {
namespace {

std::u16string& ColumnOverride() {
    static std::u16string name;
    return name;
}

// Steps shared by every game's text load, after its main table pair was freed: the settings,
// the CSV file into the rows, the main table, then the CLEO texts. Each load replaces the log's
// previous load lines with its own and writes the log.
void ReloadMainTable() {
    text::ClearCleoTexts();
    PluginSettings& settings = Settings();
    PluginLog& log = Log();
    log.BeginLoad();
    LogLine(log) << "text load:";
    const bool read = settings.Read();
    text::UseSanAndreasEncoding(settings.SanAndreasTextEncoding());
    LogSettings(log, settings, read);
    // With a font table, the letters that the CSV file and the marked .fxt files hold become the
    // game's font codes.
    const FontSetting font = FontTableOfSetting(settings.FontTable, host::ActiveGame());
    const auto letters = GameFontText(font, settings.SanAndreasTextEncoding());
    LogFontTable(log, settings, font, letters.has_value());
    sources::CsvReadReport csv;
    sources::CsvReadOptions options = sources::GameCsvReadOptions();
    options.report = &csv;
    const std::u16string column =
        ColumnOverride().empty() ? settings.LanguageColumnName() : ColumnOverride();
    options.columnName = column;
    options.emptyTextFallback = settings.EmptyTextFallback;
    sources::TextRows& rows = text::CustomTextRows();
    const char* joined = host::GameRelativePath(settings.GxtCsvPath);
    bool fresh = false;
    if (joined) {
        const std::string path = joined;  // the joined path's buffer is shared: copy it first
        fresh = sources::ReadCustomTextCsvFile(path.c_str(), options, rows);
    }
    LogCsvRead(log, settings, joined, options.languageNumber, csv);
    // The rows just read are ordered, and their duplicates found, while they still point into the
    // file's text, where their lines can be counted. Then, with a font table, their letters become
    // the game's font codes (rows kept from an earlier read were turned then); the order stays.
    std::vector<text::KeyOrderEntry> mainOrder;
    const bool ordered = fresh && LogDuplicateKeys(log, rows, mainOrder);
    if (fresh && letters) ConvertRowsToFontCodes(rows, *letters);
    if (ordered) {
        text::BuildKeyArray(rows.Main(), mainOrder, text::TablePairId::Main);
    } else {
        text::BuildKeyArray(rows.Main(), text::TablePairId::Main);
    }
    sources::CleoFolderReport cleo;
    for (sources::CleoTextEntry& entry : sources::ReadCleoTextFolder(&cleo)) {
        // Files without a mark hold font codes already, as their authors typed them.
        if (entry.marked && letters) entry.text = letters->ToGameCodes(entry.text);
        text::AppendCleoText(entry.key, std::move(entry.text));
    }
    LogCleoRead(log, cleo);
    log.WriteFile();
}

}  // namespace

void OverrideLanguageColumn(std::u16string name) {
    ColumnOverride() = std::move(name);
}

void GLOSSMILL_GAME_METHOD LoadTextReplacement(void*) {
    host::Guarded([] {
        text::TableRelease(0).Free(text::TablePairId::Main);
        ReloadMainTable();
    });
}

void GLOSSMILL_GAME_METHOD LoadTextReplacementSA(void*, std::uint8_t keepMissionTable) {
    host::Guarded([keepMissionTable] {
        const text::TableRelease release(0);
        release.Free(text::TablePairId::Main);
        if (keepMissionTable == 0) UnloadMissionTable(release);
        ReloadMainTable();
    });
}

}  // namespace glossmill::core
