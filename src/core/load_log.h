// The lines that the start-up and the text load write into the plug-in's log: what was found and
// what was made of it, from the reports the readers return.
#pragma once

#include <optional>
#include <vector>

#include "core/font_setting.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/text_load_steps.h"
#include "game/games.h"
#include "game/release.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"
#include "sources/text_rows.h"
#include "text/key_array.h"

namespace glossmill::core {

// The first lines of a start-up: the version, the game and the release recognised.
void LogStartupHeader(PluginLog& log);
// Whether the redirections were installed, and why not: `functions` is what RedirectedFunctions
// gave for the running release.
void LogRedirections(PluginLog& log, const PluginSettings& settings,
                     const std::optional<host::TextFunctions>& functions);
// The settings as read (`fileRead`: whether a settings file was there to read), and what in the
// file is ignored.
void LogSettings(PluginLog& log, const PluginSettings& settings, bool fileRead);
// The CSV file: which one, or why none; its encoding, language column and rows.
void LogCsvRead(PluginLog& log, const PluginSettings& settings, const char* joinedPath,
                int languageNumber, const sources::CsvReadReport& report);
// The font table the load uses (`applied`: the texts go through it), and every broken line of a
// map file.
void LogFontTable(PluginLog& log, const PluginSettings& settings, const FontSetting& font,
                  bool applied);
// The duplicate keys a text load left out: how many, and the first few with their lines and the
// rows kept in their place. `keysAreHashed`: keys are told apart by their hash (San Andreas).
void LogDuplicateKeys(PluginLog& log, const DuplicateKeysReport& report, bool keysAreHashed);
void LogCleoRead(PluginLog& log, const sources::CleoFolderReport& report);

}  // namespace glossmill::core
