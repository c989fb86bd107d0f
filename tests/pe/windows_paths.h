// Windows paths on drive C: mapped to a folder of this machine, each component matched against
// what is there ignoring letter case (as NTFS finds names), `\` and `/` both separators.
#pragma once

#include <optional>
#include <string>

namespace glossmill::pe {

// The folder that drive C: stands for (no trailing separator).
void SetDriveRoot(const std::string& folder);
const std::string& DriveRoot();

// The host path for an absolute Windows path on C:; nothing for any other path. Components that
// exist under another letter case take the existing name; the others are kept as written.
std::optional<std::string> HostPath(const char* windowsPath);

// The Windows path of a host path below the drive root.
std::string WindowsPath(const std::string& hostPath);

// Windows' name matching: `*` any run, `?` one character, letter case ignored.
bool MatchesPattern(const std::string& name, const std::string& pattern);
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

}  // namespace glossmill::pe
