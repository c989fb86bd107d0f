#include "platform/folder_listing.h"

#include "encoding/letter_case.h"
#include "platform/os.h"

namespace glossmill::host {

std::vector<std::string> ListFilesWithExtension(const char* folder, const char* extension) {
    std::vector<std::string> names;
    for (const os::FoundEntry& e : os::ListFolder(folder, extension)) {
        if ((e.attributes & os::kAttributeDirectory) != 0) continue;
        // Windows matches the pattern against 8.3 short names too, so "*.fxt" also lists
        // "mod.fxtx" (short name MOD~1.FXT); only names that really end in the extension count.
        if (!encoding::EndsWithIgnoringAsciiCase(e.name, extension)) continue;
        names.push_back(e.name);
    }
    return names;
}

}  // namespace glossmill::host
