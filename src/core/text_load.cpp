#include "core/text_load.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/font_setting.h"
#include "core/load_log.h"
#include "core/log.h"
#include "core/lookup_entry.h"
#include "core/settings.h"
#include "core/text_load_steps.h"
#include "encoding/composition.h"
#include "game/code_patch.h"
#include "game/game_data.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"
#include "sources/text_rows_convert.h"
#include "text/game_encoding.h"
#include "text/game_structs.h"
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

const std::string*& CsvContentOverride() {
    static const std::string* content = nullptr;
    return content;
}

// Every game's text load, after its main table pair was freed.
void ReloadMainTable() {
    // Every plug-in has written its jump by the first text load: Glossmill's goes in front again.
    RecheckLookupEntry();
    const TextLoadInput input = ReadTextLoadInput();
    sources::TextRows& rows = text::CustomTextRows();
    TextLoadResult result = LoadTexts(input, rows);
    InstallTexts(input, rows, result);
    LogTextLoad(Log(), input, result.report);
}

}  // namespace

TextLoadInput ReadTextLoadInput() {
    TextLoadInput input;
    // A key missing from the file keeps the value of the previous load: the one settings object
    // is read into, and the load takes a copy.
    input.settingsFileRead = Settings().Read();
    input.settings = Settings();
    input.game = &host::ActiveGame();
    input.languageNumber = host::LanguageNumber();
    input.columnOverride = ColumnOverride();
    input.csvContent = CsvContentOverride();
    if (std::string joined; host::GameRelativeUtf8Path(input.settings.GxtCsvPath, joined)) {
        input.csvPath = std::move(joined);
    }
    return input;
}

TextLoadResult LoadTexts(const TextLoadInput& input, sources::TextRows& rows) {
    TextLoadResult result;
    TextLoadReport& report = result.report;
    const PluginSettings& settings = input.settings;
    // With a font table, the letters that the CSV file and the marked .fxt files hold become the
    // game's font codes.
    report.font = FontTableOfSetting(settings.FontTable, *input.game);
    const auto letters = GameFontText(report.font, settings.SanAndreasTextEncoding());
    report.fontApplied = letters.has_value();

    sources::CsvReadOptions options{input.languageNumber, input.game->game};
    options.report = &report.csv;
    const std::u16string column =
        input.columnOverride.empty() ? settings.LanguageColumnName() : input.columnOverride;
    options.columnName = column;
    options.emptyTextFallback = settings.EmptyTextFallback;
    if (input.csvContent) {
        report.csvRead = sources::ReadCustomTextCsvContent(*input.csvContent, options, rows);
    } else if (input.csvPath) {
        report.csvRead = sources::ReadCustomTextCsvFile(input.csvPath->c_str(), options, rows);
    }
    // The rows just read are ordered, and their duplicates found, while they still point into the
    // file's text, where their lines can be counted. Then, with a font table, their letters become
    // the game's font codes (rows kept from an earlier read were turned then); the order stays.
    if (report.csvRead) {
        report.duplicates = FindDuplicateKeys(rows, result.mainOrder, result.ordered);
        // Decomposed letters are composed on the way (the conversion through the table does it;
        // without one, the rows are copied composed when one of them needs it).
        if (letters) {
            ConvertRowsToFontCodes(rows, *letters);
        } else if (sources::TextRowsMayNeedComposition(rows)) {
            rows = sources::TextRowsComposed(rows);
        }
    }
    result.cleoTexts = sources::ReadCleoTextFolder(&report.cleo);
    for (sources::CleoTextEntry& entry : result.cleoTexts) {
        // Files without a mark hold font codes already, as their authors typed them: neither
        // converted nor composed.
        if (!entry.marked) continue;
        if (letters) {
            entry.text = letters->ToGameCodes(entry.text);
        } else if (encoding::MayNeedComposition(entry.text)) {
            entry.text = encoding::Composed(entry.text);
        }
    }
    return result;
}

void InstallTexts(const TextLoadInput& input, const sources::TextRows& rows,
                  TextLoadResult& result) {
    text::UseSanAndreasEncoding(input.settings.SanAndreasTextEncoding());
    if (result.ordered) {
        text::BuildKeyArray(rows.Main(), result.mainOrder, text::TablePairId::Main);
    } else {
        text::BuildKeyArray(rows.Main(), text::TablePairId::Main);
    }
    text::ClearCleoTexts();
    text::AppendCleoTexts(result.cleoTexts);
}

void LogTextLoad(PluginLog& log, const TextLoadInput& input, const TextLoadReport& report) {
    const PluginSettings& settings = input.settings;
    log.BeginLoad();
    LogLine(log) << "text load:";
    LogSettings(log, settings, input.settingsFileRead);
    LogFontTable(log, settings, report.font, report.fontApplied);
    LogCsvRead(log, settings, input.csvPath ? input.csvPath->c_str() : nullptr,
               input.languageNumber, report.csv);
    LogDuplicateKeys(log, report.duplicates, input.game->textsAreBytes);
    LogCleoRead(log, report.cleo);
    LogLookupChain(log);
    log.WriteFile();
}

void OverrideLanguageColumn(std::u16string name) {
    ColumnOverride() = std::move(name);
}

void OverrideCsvContent(const std::string* content) {
    CsvContentOverride() = content;
}

// The mission table stays installed across a text load, unless its mission-loaded flag is clear:
// then nothing serves it any more (the game's own unload, where it stays, cleared the flag and
// name), and the load frees it.
void GLOSSMILL_GAME_METHOD LoadTextReplacement(void*) {
    host::Guarded([] {
        const text::TableRelease release(0);
        release.Free(text::TablePairId::Main);
        if (host::ActiveGame().hasMissionTable) {
            const auto* manager = text::GameTextManager<text::TextManagerVC>();
            if (manager && manager->missionLoaded == 0) release.Free(text::TablePairId::Mission);
        }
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
