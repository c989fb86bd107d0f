// The lines that the start-up and the text load write into the plug-in's log: what was found and
// what was made of it, from the reports the readers return.
#pragma once

#include <optional>

#include "core/log.h"
#include "core/settings.h"
#include "host/games.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"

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
void LogCleoRead(PluginLog& log, const sources::CleoFolderReport& report);

}  // namespace glossmill::core
