/*
 * Gathers San Andreas key names from list files and from the game's own executable and scripts,
 * together with the key hashes they are matched against. ReadGameKeyHashes takes the hashes from
 * the first text folder that lists GXT files, and ListedKeyHashes hashes every name in the list
 * files. CollectKeyNames builds one KeyNameMatcher over those hashes and passes it each source
 * through OfferKeyNames. That call either scans a game folder's files for candidate names or
 * parses a list file. The matcher's results are copied out only after every source has been
 * offered, so all sources are pooled in one matcher.
 */
#include "key_name_sources.h"

#include <cstdio>

#include "commands.h"
#include "encoding/letter_case.h"
#include "file_output.h"
#include "game/games.h"
#include "game/key_hash.h"
#include "gxt/catalogue.h"
#include "gxt/gxt_reader.h"
#include "platform/folder_listing.h"
#include "platform/os.h"

namespace glossmill::tool {
namespace {

// True only for an existing directory. The invalid-attributes value is tested first, so a path
// that cannot be queried is never taken for a folder, whatever bits that value holds.
bool IsFolder(const std::string& path) {
    const std::uint32_t a = os::FileAttributes(path.c_str());
    return a != os::kInvalidAttributes && (a & os::kAttributeDirectory) != 0;
}

// The match ignores ASCII case, so "INTRO.CS" and "a.SCM" count, while a bare ".cs" does not.
bool HasScriptExtension(const std::string& name) {
    for (const std::string_view extension : {".cs", ".s", ".scm"}) {
        // A name that is only the extension is no script.
        if (name.size() > extension.size() &&
            encoding::EndsWithIgnoringAsciiCase(name, extension)) {
            return true;
        }
    }
    return false;
}

// The script files below the CLEO folder, its subfolders included.
void ListCleoScripts(const std::string& folder, std::vector<std::string>& out, int depth) {
    // CLEO itself is depth 0, so folders more than eight levels below it are not visited. The
    // bound also ends the walk should a listing ever lead back into itself.
    if (depth > 8) return;
    for (const os::FoundEntry& e : os::ListFolder(folder.c_str(), "")) {
        // These entries name the folder itself and its parent, and following them would walk back
        // up or loop.
        if (e.name == "." || e.name == "..") continue;
        const std::string path = JoinPath(folder, e.name);
        if ((e.attributes & os::kAttributeDirectory) != 0) {
            ListCleoScripts(path, out, depth + 1);
        } else if (HasScriptExtension(e.name)) {
            out.push_back(path);
        }
    }
}

// A file that cannot be read is skipped. The scan fails only when not one of the fixed files or
// CLEO scripts could be read.
bool ScanGameFolder(const std::string& gameDir, gxt::KeyNameMatcher& matcher,
                    NameSourceReport& report, std::string& problem) {
    std::vector<std::string> files;
    for (const char* name : {"gta_sa.exe", "data\\script\\main.scm", "data\\script\\script.img"}) {
        files.push_back(JoinPath(gameDir, name));
    }
    ListCleoScripts(JoinPath(gameDir, "CLEO"), files, 0);
    std::string bytes;
    for (const std::string& file : files) {
        if (!ReadWholeFile(file, bytes)) continue;
        gxt::ForEachKeyNameCandidate(bytes, [&matcher](std::string_view n) { matcher.Offer(n); });
        // Only files actually read are listed, so the caller's file count leaves out missing ones.
        report.filesRead.push_back(file);
    }
    if (report.filesRead.empty()) {
        problem = ShownPath(gameDir) + ": none of gta_sa.exe, " +
                  ShownPath("data\\script\\main.scm") + ", " +
                  ShownPath("data\\script\\script.img") + " or CLEO scripts can be read";
        return false;
    }
    return true;
}

}  // namespace

bool ReadGameKeyHashes(const std::string& gameDir, std::unordered_set<std::uint32_t>& keys,
                       std::string& problem) {
    // Folders are tried in the game's order. The first one that lists any .gxt file decides the
    // result, even when none of its files is a hashed table, so a later folder is then not tried.
    for (const char* folderName : host::kGameSA.gxtFolders) {
        const std::string folder = JoinPath(gameDir, folderName);
        const std::vector<std::string> files = host::ListFilesWithExtension(folder.c_str(), ".gxt");
        if (files.empty()) continue;
        for (const std::string& name : files) {
            std::string bytes;
            if (!gxt::ReadWholeGxtFile(JoinPath(folder, name).c_str(), bytes)) continue;
            // Files of another layout, or unreadable ones, are passed over. If they are all the
            // folder holds, keys stays empty and the error below says so.
            if (gxt::RecogniseGxtLayout(bytes) != gxt::GxtLayout::HashedTable) continue;
            std::vector<gxt::GxtEntryView> entries;
            gxt::ScanGxtBytes(bytes, entries, gxt::GxtScan::Fast);
            for (const gxt::GxtEntryView& e : entries) keys.insert(e.keyHash);
        }
        if (keys.empty()) {
            problem = "no San Andreas GXT file in " + folder;
            return false;
        }
        return true;
    }
    // Reached only when neither folder lists a .gxt file. The message indexes two entries, so
    // gxtFolders must hold at least two.
    problem = "no GXT file in " + JoinPath(gameDir, host::kGameSA.gxtFolders[0]) + " or " +
              JoinPath(gameDir, host::kGameSA.gxtFolders[1]);
    return false;
}

// The first list that cannot be read stops the call, with the hashes of earlier lists already
// inserted into keys.
bool ListedKeyHashes(const std::vector<std::string>& lists, std::unordered_set<std::uint32_t>& keys,
                     std::string& problem) {
    for (const std::string& list : lists) {
        std::string bytes;
        if (!ReadWholeFile(list, bytes)) {
            problem = CannotReadMessage(list);
            return false;
        }
        for (const std::string& name : gxt::ParseKeyNameList(bytes).names) {
            keys.insert(host::SanAndreasKeyHash(name.c_str()));
        }
    }
    return true;
}

// Any path that is not a folder is read as a list file. badLines and firstBadLine come from the
// parser, and firstBadLine is 0 when every line is a name.
bool OfferKeyNames(const std::string& source, gxt::KeyNameMatcher& matcher,
                   NameSourceReport& report, std::string& problem) {
    if (IsFolder(source)) return ScanGameFolder(source, matcher, report, problem);
    std::string bytes;
    if (!ReadWholeFile(source, bytes)) {
        problem = CannotReadMessage(source);
        return false;
    }
    const gxt::KeyNameList list = gxt::ParseKeyNameList(bytes);
    for (const std::string& name : list.names) matcher.Offer(name);
    report.filesRead.push_back(source);
    report.badLines = list.badLines.size();
    report.firstBadLine = list.badLines.empty() ? 0 : list.badLines.front();
    return true;
}

// keys is taken by value so it can be moved into the matcher. The first failing source ends the
// call, and by then out has only filesRead filled for the sources before it.
bool CollectKeyNames(const char* command, const std::vector<std::string>& sources,
                     std::unordered_set<std::uint32_t> keys, CollectedKeyNames& out,
                     std::string& problem) {
    gxt::KeyNameMatcher matcher(std::move(keys), &host::SanAndreasKeyHash);
    for (const std::string& source : sources) {
        NameSourceReport report;
        if (!OfferKeyNames(source, matcher, report, problem)) return false;
        out.filesRead += report.filesRead.size();
        if (report.badLines > 0) {
            os::WriteText(stderr, std::string(command) + ": " + ShownPath(source) + ":" +
                                      std::to_string(report.firstBadLine) +
                                      ": warning: not a key name (letters, digits and _; no 0x), " +
                                      std::to_string(report.badLines) + " such lines skipped\n");
        }
    }
    out.names = matcher.Names();
    out.sorted = matcher.SortedNames();
    out.ambiguousKeys = matcher.AmbiguousKeys();
    return true;
}

}  // namespace glossmill::tool
