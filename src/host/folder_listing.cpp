#include "host/folder_listing.h"

#include "host/os.h"

namespace glossmill::host {

std::vector<std::string> ListFilesWithExtension(const char* folder, const char* extension) {
    std::vector<std::string> names;
    for (const os::FoundEntry& e : os::ListFolder(folder, extension)) {
        if ((e.attributes & os::kAttributeDirectory) != 0) continue;
        names.push_back(e.name);
    }
    return names;
}

}  // namespace glossmill::host
