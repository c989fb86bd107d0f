/*
 * Recognises a game folder and stands in for the game's first run in it. A folder without the
 * settings file counts as not yet run, and FirstRunCatalogue builds in memory the key catalogue
 * that run would write there. It reads the .gxt files of every text folder the game names and
 * converts letters through the font table the first-run setting names.
 */
#include "game_folder.h"

#include "commands.h"
#include "core/font_setting.h"
#include "core/settings.h"
#include "gxt/catalogue.h"
#include "platform/folder_listing.h"
#include "platform/os.h"

namespace glossmill::tool {

bool IsGameFolder(const std::string& folder, const host::GameDescription& game) {
    const std::string plugin = JoinPath(folder, "quarnby_mods\\Glossmill");
    const std::uint32_t attributes = os::FileAttributes(plugin.c_str());
    // The plug-in folder alone is enough, even when no text folder holds a .gxt file; a file,
    // rather than a folder, at that path does not count.
    if (attributes != os::kInvalidAttributes && (attributes & os::kAttributeDirectory)) return true;
    for (const char* name : game.gxtFolders) {
        const std::string text = JoinPath(folder, name);
        if (!host::ListFilesWithExtension(text.c_str(), ".gxt").empty()) return true;
    }
    return false;
}

std::string NotAGameFolderMessage(const std::string& folder, const host::GameDescription& game) {
    // Only the first of the game's text folder names is given in the message.
    return ShownPath(folder) + " is no game folder of " + game.title + ": it has neither a " +
           game.gxtFolders[0] + " folder with .gxt files nor " +
           ShownPath("quarnby_mods\\Glossmill") + " (give the folder the game is installed in)";
}

bool BeforeFirstRun(const std::string& folder) {
    const std::string settings = JoinPath(folder, core::kSettingsRelativePath);
    return os::FileAttributes(settings.c_str()) == os::kInvalidAttributes;
}

bool FirstRunCatalogue(const std::string& folder, const host::GameDescription& game,
                       std::string& bytes) {
    std::vector<std::string> folders;
    for (const char* name : game.gxtFolders) folders.push_back(JoinPath(folder, name));
    // The first-run setting may name no table; the catalogue writer then gets nullptr and builds
    // the catalogue without one.
    const core::FontSetting font = core::FontTableOfSetting(core::kFirstRunFontTable, game);
    // Only the Written outcome counts as success; every other outcome of the writer gives false.
    return gxt::BuildKeyCatalogueFromFolders(folders, bytes, font.table ? &*font.table : nullptr)
               .outcome == gxt::CatalogueOutcome::Written;
}

std::string FirstRunNote(const std::string& csvPath) {
    return "there is no " + ShownPath(csvPath) +
           " yet: answered from the key catalogue the game's first run writes there";
}

}  // namespace glossmill::tool
