#include "host/folder_listing.h"

#include <cstring>

#include "host/os.h"

namespace glossmill::host {
namespace {

bool EndsWithIgnoringCase(const std::string& name, const char* extension) {
    const std::size_t n = std::strlen(extension);
    if (name.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(name[name.size() - n + i]);
        unsigned char b = static_cast<unsigned char>(extension[i]);
        if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> ListFilesWithExtension(const char* folder, const char* extension) {
    std::vector<std::string> names;
    for (const os::FoundEntry& e : os::ListFolder(folder, extension)) {
        if ((e.attributes & os::kAttributeDirectory) != 0) continue;
        // Windows matches the pattern against 8.3 short names too, so "*.fxt" also lists
        // "mod.fxtx" (short name MOD~1.FXT); only names that really end in the extension count.
        if (!EndsWithIgnoringCase(e.name, extension)) continue;
        names.push_back(e.name);
    }
    return names;
}

}  // namespace glossmill::host
