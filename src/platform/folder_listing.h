// The plain files of one folder that carry one extension.
#pragma once

#include <string>
#include <vector>

namespace glossmill::host {

// Names (without the folder) of the files, not folders, in `folder` (no trailing separator)
// whose names end in `extension` (".gxt", ".fxt"), matched ignoring letter case as Windows
// does, in the order Windows lists them (names compared upper-cased). A missing folder gives an
// empty list.
std::vector<std::string> ListFilesWithExtension(const char* folder, const char* extension);

}  // namespace glossmill::host
