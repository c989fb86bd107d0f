#include "core/text_load.h"

#include <string>

#include "core/settings.h"
#include "host/sdk.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"
#include "text/game_encoding.h"
#include "text/key_array.h"
#include "text/replacements.h"
#include "text/stores.h"
#include "text/table_release.h"

namespace glossmill::core {
namespace {

// Steps shared by every game's text load, after its main table pair was freed: the settings,
// the CSV file into the rows, the main table, then the CLEO texts.
void ReloadMainTable() {
    text::ClearCleoTexts();
    PluginSettings& settings = Settings();
    settings.Read();
    text::UseSanAndreasEncoding(settings.SanAndreasTextEncoding());
    if (const char* joined = host::GameRelativePath(settings.GxtCsvPath)) {
        const std::string path = joined;  // the joined path's buffer is shared: copy it first
        sources::ReadCustomTextCsvFile(path.c_str(), sources::GameCsvReadOptions(),
                                       text::CustomTextRows());
    }
    text::BuildKeyArray(text::CustomTextRows().Main(), text::TablePairId::Main);
    for (sources::CleoTextEntry& entry : sources::ReadCleoTextFolder()) {
        text::AppendCleoText(entry.key, std::move(entry.text));
    }
}

}  // namespace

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
        if (keepMissionTable == 0) text::UnloadMissionTable(release);
        ReloadMainTable();
    });
}

}  // namespace glossmill::core
