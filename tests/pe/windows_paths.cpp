/*
 * Maps absolute Windows paths on drive C: to host paths under one root folder, and host paths back
 * to Windows form. HostPath resolves "." and ".." as text first, then walks the parts from the
 * root, taking the spelling found on disk for each part that matches ignoring case. Until
 * SetDriveRoot sets a non-empty root, HostPath returns nothing. Name comparison upper-cases each
 * byte with toupper.
 */
#include "pe/windows_paths.h"

#include <dirent.h>

#include <cctype>
#include <vector>

namespace glossmill::pe {
namespace {

std::string& Root() {
    static std::string root;
    return root;
}

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

void SetDriveRoot(const std::string& folder) {
    Root() = folder;
}

const std::string& DriveRoot() {
    return Root();
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
    // Iterative wildcard match with one backtrack point for the last `*`.
    std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers where the star is in both strings, first letting it match nothing.
            starP = p++, starN = n;
        } else if (starP != std::string::npos) {
            // Backtracks by letting the last '*' take one more character: "ab.fxt" against "*.fxt"
            // retries from 'b', then from '.'.
            p = starP + 1, n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::optional<std::string> HostPath(const char* windowsPath) {
    if (!windowsPath || Root().empty()) return std::nullopt;
    const std::string path = windowsPath;
    if (path.size() < 3 || Upper(path[0]) != 'C' || path[1] != ':' ||
        (path[2] != '\\' && path[2] != '/'))
        return std::nullopt;
    std::vector<std::string> parts;
    std::string part;
    // Runs one past the end, so the last part is flushed like the others.
    for (std::size_t i = 3; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (part == "..") {
                // A ".." at the root is dropped, so "C:\..\a" maps to the root's "a".
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part.push_back(path[i]);
        }
    }
    std::string host = Root();
    for (const std::string& p : parts) {
        std::string name = p;
        // A folder that cannot be opened, such as one that does not exist, leaves the part as
        // written.
        if (DIR* dir = opendir(host.c_str())) {
            while (dirent* e = readdir(dir)) {
                if (EqualsIgnoringCase(e->d_name, p)) {
                    name = e->d_name;
                    break;
                }
            }
            closedir(dir);
        }
        host += "/" + name;
    }
    return host;
}

std::string WindowsPath(const std::string& hostPath) {
    // The caller's path must start with the root, and the rest after it keeps its leading "/".
    std::string rest = hostPath.substr(Root().size());
    for (char& c : rest) {
        if (c == '/') c = '\\';
    }
    // The root itself maps to "C:\".
    return "C:" + (rest.empty() ? std::string("\\") : rest);
}

}  // namespace glossmill::pe
