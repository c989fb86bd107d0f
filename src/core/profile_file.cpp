#include "core/profile_file.h"

#include <cstdio>
#include <cstring>

#include "host/os.h"

namespace glossmill::core {
namespace {

constexpr std::size_t kLineBuffer = 512;

// Reads a whole file as a Windows text-mode read sees it: each CR LF becomes one LF.
bool ReadTextMode(const std::string& name, std::string& out) {
    std::FILE* f = os::OpenShared(name.c_str(), "rb");
    if (!f) return false;
    std::string raw;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) raw.append(chunk, n);
    std::fclose(f);
    out.clear();
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        out.push_back(raw[i]);
    }
    return true;
}

// Writes a file as a Windows text-mode write does: each LF becomes CR LF.
bool WriteTextMode(const std::string& name, const std::string& text) {
    std::FILE* f = os::OpenShared(name.c_str(), "wb");
    if (!f) return false;
    std::string raw;
    raw.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') raw.push_back('\r');
        raw.push_back(c);
    }
    std::fwrite(raw.data(), 1, raw.size(), f);
    std::fclose(f);
    return true;
}

}  // namespace

bool ProfileFile::Exists() const {
    const std::uint32_t a = os::FileAttributes(name_.c_str());
    return a != os::kInvalidAttributes && (a & os::kAttributeDirectory) == 0;
}

int ProfileFile::ReadInt(const char* section, const char* key, int defaultValue) const {
    return os::ProfileReadInt(section, key, defaultValue, name_.c_str());
}

std::string ProfileFile::ReadString(const char* section, const char* key,
                                    const char* defaultValue) const {
    char buffer[kLineBuffer] = {};
    if (os::ProfileReadString(section, key, defaultValue, buffer, sizeof buffer, name_.c_str()) ==
        0) {
        return defaultValue ? defaultValue : "";
    }
    return buffer;
}

void ProfileFile::WriteInt(const char* section, const char* key, int value) const {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    os::ProfileWriteString(section, key, text, name_.c_str());
}

void ProfileFile::WriteString(const char* section, const char* key, const char* value) const {
    os::ProfileWriteString(section, key, value, name_.c_str());
}

void ProfileFile::RewriteWithHeader(const char* header) const {
    std::string text;
    if (!ReadTextMode(name_, text)) return;
    std::string output = header ? header : "";
    if (!output.empty() && output.back() != '\n') output.push_back('\n');
    bool firstSection = true;
    // Pieces as a line reader with a 512-byte buffer returns them: at most 511 characters,
    // the line feed included.
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        if (end - pos > kLineBuffer - 1) end = pos + kLineBuffer - 1;
        const std::string piece = text.substr(pos, end - pos);
        pos = end;
        if (piece[0] == ';' || piece[0] == '#') continue;
        if (piece[0] == '[') {
            if (!firstSection) output.push_back('\n');
            firstSection = false;
        }
        output += piece;
    }
    WriteTextMode(name_, output);
}

}  // namespace glossmill::core
