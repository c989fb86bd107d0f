// The text load as steps over values. What the load needs from outside (the settings as just read,
// the game's facts, the menu's language read from the game's memory, the CSV file's path) goes in
// as a TextLoadInput; LoadTexts reads the files and gives back the rows, the texts for the game's
// tables and a report; InstallTexts hands them to the game; LogTextLoad writes the log from the
// report. No step reads what another left in a global.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/font_setting.h"
#include "core/log.h"
#include "core/settings.h"
#include "game/games.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"
#include "sources/text_rows.h"
#include "text/key_array.h"

namespace glossmill::core {

struct TextLoadInput {
    PluginSettings settings;  // as read for this load
    bool settingsFileRead = false;
    const host::GameDescription* game = nullptr;
    int languageNumber = 0;  // the front-end menu's language, as the game holds it
    // A column asked for by name in place of the settings' LanguageColumn (the tool's
    // --language NAME); empty leaves the choice to the settings.
    std::u16string columnOverride;
    // GxtCsvPath joined to the game folder; none when the joined path would be too long.
    std::optional<std::string> csvPath;
    // The file's bytes given in its place (the tool's); nullptr: the file is read.
    const std::string* csvContent = nullptr;
};

// The keys that the text load leaves out as duplicates: how many, and the first few with the lines
// they stand on in the file (0: not in the file's text, a key quoted over several lines).
struct DuplicateKeysReport {
    struct LeftOut {
        std::u16string table;
        std::u16string key;
        std::u16string keptKey;  // the key of the row kept in its place
        std::size_t line = 0;
        std::size_t keptLine = 0;
    };
    std::size_t count = 0;
    std::vector<LeftOut> first;
    bool missionsCounted = true;  // false: memory ran out while the mission tables were ordered
};

struct TextLoadReport {
    FontSetting font;
    bool fontApplied = false;  // the CSV file's letters go through the font table
    sources::CsvReadReport csv;
    bool csvRead = false;  // false: the rows of an earlier load were kept
    DuplicateKeysReport duplicates;
    sources::CleoFolderReport cleo;
};

struct TextLoadResult {
    TextLoadReport report;
    // The main table's key order, found with the duplicates; empty with `ordered` false when the
    // rows were kept from an earlier load or memory ran out (the key array then sorts them itself).
    std::vector<text::KeyOrderEntry> mainOrder;
    bool ordered = false;
    std::vector<sources::CleoTextEntry> cleoTexts;  // in the codes the game's texts hold
};

// The input of a load in the running game: the settings file read into Settings(), the game's
// language read from its memory, the CSV path joined to the game's folder.
TextLoadInput ReadTextLoadInput();

// Reads the CSV file into `rows` (kept as they were when it cannot be read) and the CLEO text
// folder, each text turned into the game's codes through the font table the settings name.
TextLoadResult LoadTexts(const TextLoadInput& input, sources::TextRows& rows);

// Orders the keys of every table of a read just made as their key arrays will hold them, counts
// the rows left out as duplicates and finds the lines of the first few. `rows` must still point
// into the file's text. `mainOrder` receives the main table's order; nothing, with `ordered`
// false, when memory ran out.
DuplicateKeysReport FindDuplicateKeys(const sources::TextRows& rows,
                                      std::vector<text::KeyOrderEntry>& mainOrder, bool& ordered);

// The main table pair built from the main rows (its pair freed before), the CLEO texts listed
// (the list emptied before), San Andreas's text encoding set for the lookup.
void InstallTexts(const TextLoadInput& input, const sources::TextRows& rows,
                  TextLoadResult& result);

// The load's lines, in place of the previous load's, and the log file written.
void LogTextLoad(PluginLog& log, const TextLoadInput& input, const TextLoadReport& report);

}  // namespace glossmill::core
