// Whole files in and out for the tool's commands.
#pragma once

#include <string>
#include <string_view>

namespace glossmill::tool {

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Writes `bytes` to `path` through a temporary file beside it that is renamed into place once
// complete, so that a failure never leaves half a file at `path` (nor the temporary file). An
// existing file at `path` is replaced.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace glossmill::tool
