/*
 * Gives each test a fresh, uniquely named folder under the system temporary folder, makes it the
 * game folder, and deletes it with everything inside when the object is destroyed. Every file
 * helper joins a relative path onto the stored path, which ends in its separator, and turns both
 * slash kinds into the native separator before touching the disk. Tests can therefore use
 * game-style paths such as TEXT\american.gxt on any system. HexDump is a separate formatter for
 * failure messages.
 */
#include "support/game_folder.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/code_patch.h"

namespace fs = std::filesystem;

namespace glossmill::testing {
namespace {

// Both `\` and `/` become the native separator, so on POSIX `TEXT\a.gxt` names a file inside TEXT
// rather than one file with a backslash in its name.
fs::path Native(const std::string& path) {
    std::string p = path;
    for (char& c : p) {
        if (c == '\\' || c == '/') c = static_cast<char>(fs::path::preferred_separator);
    }
    return fs::path(p);
}

}  // namespace

TempGameFolder::TempGameFolder() {
    static std::atomic<unsigned> counter{0};
    // The steady-clock count alone could repeat for two folders made in quick succession; the
    // process-wide atomic counter makes each name distinct within one run.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path dir = fs::temp_directory_path() /
                   ("glossmill-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    path_ = dir.string();
    const char sep = static_cast<char>(fs::path::preferred_separator);
    // Join only concatenates, so the stored path must end in the separator whether or not string()
    // already supplied one.
    if (path_.back() != sep) path_.push_back(sep);
    host::SetGameFolder(path_.c_str());
}

TempGameFolder::~TempGameFolder() {
    std::error_code ec;
    // Owner permissions are added back first so that anything a test made unwritable does not stop
    // remove_all; both calls take an error_code, so the destructor never throws.
    fs::permissions(Native(path_), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(Native(path_), ec);
}

std::string TempGameFolder::Join(const std::string& relative) const {
    return path_ + relative;
}

void TempGameFolder::Write(const std::string& relative, const std::string& bytes) const {
    const fs::path p = Native(Join(relative));
    // Missing parent folders are created first, so a test can write `TEXT\x.gxt` into an empty
    // folder; an existing file is truncated.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempGameFolder::Read(const std::string& relative) const {
    std::ifstream in(Native(Join(relative)), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempGameFolder::FileExists(const std::string& relative) const {
    return fs::is_regular_file(Native(Join(relative)));
}

bool TempGameFolder::FolderExists(const std::string& relative) const {
    return fs::is_directory(Native(Join(relative)));
}

void TempGameFolder::MakeFolder(const std::string& relative) const {
    fs::create_directories(Native(Join(relative)));
}

void TempGameFolder::Remove(const std::string& relative) const {
    std::error_code ec;
    fs::remove_all(Native(Join(relative)), ec);
}

std::string HexDump(const std::string& bytes, std::size_t limit) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        // Each byte takes three characters plus the terminator, which exactly fills the four-byte
        // buffer; with limit 2 and bytes 41 42 43 the result is "41 42 ...".
        std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(bytes[i]));
        out += buf;
    }
    if (bytes.size() > limit) out += "...";
    return out;
}

}  // namespace glossmill::testing
