/*
 * Shared scenario helpers: a temporary drive folder made with mkdtemp and removed by the
 * destructor, file writing that turns backslash paths into host paths, whole-file reads and
 * existence checks, the native tool run through the shell with its standard output captured, and
 * each game's GXT file built with the test GXT writer. GLOSSMILL_DIST and GLOSSMILL_TOOL choose
 * the plug-in folder and the tool, falling back to "dist" and "glossmill".
 */
#include "pe/scenario.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/gxt_writer.h"

namespace glossmill::pe {
namespace fs = std::filesystem;

DriveFolder::DriveFolder() {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/glossmill-pe-XXXXXX";
    const char* made = mkdtemp(pattern);
    // When mkdtemp fails, the root stays empty and the destructor removes nothing.
    root_ = made ? made : "";
}

DriveFolder::~DriveFolder() {
    // The error_code overload keeps a failing removal from throwing out of the destructor.
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
}

std::string PluginFile(GameId game) {
    const char* dist = std::getenv("GLOSSMILL_DIST");
    return std::string(dist ? dist : "dist") + "/glossmill-" + FactsOf(game).shortName + ".asi";
}

void WriteFile(const std::string& folder, const std::string& relative, const std::string& bytes) {
    std::string native = relative;
    // "TEXT\\american.gxt" becomes "TEXT/american.gxt".
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    const fs::path p = fs::path(folder) / native;
    fs::create_directories(p.parent_path());
    // The temporary stream flushes and closes at the end of the statement.
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::string Quoted(const std::string& path) {
    // Single quotes let the shell pass a path with spaces, such as "Rockstar Games", as one
    // argument.
    return "'" + path + "'";
}

std::string RunTool(const std::string& arguments) {
    const char* tool = std::getenv("GLOSSMILL_TOOL");
    const std::string command = std::string(tool ? tool : "glossmill") + " " + arguments;
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // The exit status is discarded; callers compare only the output, which is empty when popen
        // fails.
        pclose(p);
    }
    return out;
}

std::string GxtFileFor(GameId game) {
    using testing::GxtKey;
    using testing::GxtTable;
    // III uses the key-block format, VC the table format, and SA the hashed table format.
    switch (game) {
        case GameId::III:
            return testing::MakeKeyBlockGxt(
                {{"INTRO", u"Liberty City", {}}, {"CAFE", u"Caf\u00e9", {}}});
        case GameId::VC:
            return testing::MakeTableGxt(
                {{"MAIN", {{"INTRO", u"Vice City", {}}, {"CAFE", u"Caf\u00e9", {}}}},
                 {"M1", {{"M1_A", u"First mission", {}}}}});
        case GameId::SA:
            return testing::MakeHashedTableGxt(
                {{"MAIN", {{"INTRO", u"San Andreas", {}}, {"CAFE", u"Caf\u00e9", {}}}},
                 {"M1", {{"M1_A", u"First mission", {}}}}});
    }
    return {};
}

}  // namespace glossmill::pe
