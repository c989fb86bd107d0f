/*
 * Implements ProfileFile by handing each read and write to the os profile functions along with the
 * stored file name. The header rewrite works on the whole file instead: it reads every byte,
 * passes them through host::RewriteProfileWithHeader and writes the result back over the same
 * name.
 */
#include "core/profile_file.h"

#include <cstdio>
#include <cstring>

#include "platform/os.h"
#include "platform/profile_text.h"

namespace glossmill::core {
namespace {

constexpr std::size_t kLineBuffer = 512;

bool ReadWholeFile(const std::string& name, std::string& out) {
    // Reads 4096-byte chunks until fread returns 0. A read error ends the loop just as the end of
    // the file does, so the result is still true, with whatever was read so far.
    std::FILE* f = os::OpenShared(name.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
    std::fclose(f);
    return true;
}

bool WriteWholeFile(const std::string& name, const std::string& bytes) {
    std::FILE* f = os::OpenShared(name.c_str(), "wb");
    if (!f) return false;
    // The result is true once the file opens, whatever byte count fwrite reports.
    std::fwrite(bytes.data(), 1, bytes.size(), f);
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
    // Zeroed, 512 bytes: at most 511 characters and the terminating 0.
    char buffer[kLineBuffer] = {};
    // The call returns the count of characters copied. Both a missing key and an empty value give
    // 0, and both return defaultValue, with a null default read as "".
    if (os::ProfileReadString(section, key, defaultValue, buffer, sizeof buffer, name_.c_str()) ==
        0) {
        return defaultValue ? defaultValue : "";
    }
    return buffer;
}

void ProfileFile::WriteInt(const char* section, const char* key, int value) const {
    char text[32];
    // 32 bytes hold any 32-bit int in decimal; the longest, -2147483648, is 11 characters.
    std::snprintf(text, sizeof text, "%d", value);
    os::ProfileWriteString(section, key, text, name_.c_str());
}

void ProfileFile::WriteString(const char* section, const char* key, const char* value) const {
    os::ProfileWriteString(section, key, value, name_.c_str());
}

void ProfileFile::RewriteWithHeader(const char* header) const {
    std::string bytes;
    // When the file cannot be read, nothing is written, so this never creates a file. A null
    // header counts as "".
    if (!ReadWholeFile(name_, bytes)) return;
    WriteWholeFile(name_, host::RewriteProfileWithHeader(bytes, header ? header : ""));
}

}  // namespace glossmill::core
