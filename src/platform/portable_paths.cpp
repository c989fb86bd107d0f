#if !defined(_WIN32)

#include "platform/portable_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "encoding/letter_case.h"
#include "encoding/utf8.h"

namespace glossmill::os::portable {
namespace {

// A name as Windows compares it: decoded from UTF-8 (the names this platform gives) and
// upper-cased. A name that is not valid UTF-8 is compared byte by byte, its ASCII letters
// upper-cased.
std::u16string Folded(std::string_view name) {
    std::u16string units = encoding::DecodeUtf8(name);
    const bool bytes = encoding::EncodeUtf8(units) != name;
    if (bytes) {
        units.clear();
        for (const char c : name) units.push_back(static_cast<unsigned char>(c));
    }
    for (char16_t& u : units) {
        if (!bytes || u < 0x80) u = encoding::UpperCase(u);
    }
    return units;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` (a native path; empty: the current folder) that is `name` ignoring
// letter case; the first one in listing order when several are. Empty when there is none.
std::string FindIgnoringCase(const std::string& folder, std::string_view name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    const std::u16string wanted = Folded(name);
    std::string found;
    while (dirent* e = readdir(dir)) {
        const std::string_view entry = e->d_name;
        if (entry == "." || entry == ".." || Folded(entry) != wanted) continue;
        if (found.empty() || ListsBefore(entry, found)) found = entry;
    }
    closedir(dir);
    return found;
}

}  // namespace

bool ListsBefore(std::string_view a, std::string_view b) {
    const std::u16string fa = Folded(a), fb = Folded(b);
    if (fa != fb) return fa < fb;
    return a < b;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return Folded(a) == Folded(b);
}

std::string ResolvePath(std::string_view path) {
    std::string written(path);
    for (char& c : written) {
        if (c == '\\') c = '/';
    }
    if (written.empty() || Exists(written)) return written;

    std::string resolved;
    std::size_t pos = 0;
    if (written[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    bool searching = true;  // every component so far exists
    while (pos <= written.size()) {
        std::size_t end = written.find('/', pos);
        if (end == std::string::npos) end = written.size();
        const std::string_view component(written.data() + pos, end - pos);
        if (!component.empty()) {
            const std::string folder = resolved;
            if (!resolved.empty() && resolved.back() != '/') resolved += '/';
            if (searching && component != "." && component != ".." &&
                !Exists(resolved + std::string(component))) {
                const std::string match = FindIgnoringCase(folder, component);
                if (!match.empty()) {
                    resolved += match;
                } else {
                    resolved += component;
                    searching = false;
                }
            } else {
                resolved += component;
            }
        }
        if (end == written.size()) break;
        pos = end + 1;
    }
    if (written.back() == '/' && (resolved.empty() || resolved.back() != '/')) resolved += '/';
    return resolved;
}

}  // namespace glossmill::os::portable

#endif
