#include "file_output.h"

#include <cstdio>

#include "platform/os.h"

namespace glossmill::tool {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::FILE* file = os::OpenShared(path.c_str(), "rb");
    if (!file) return false;
    bytes.clear();
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    const std::string temporary = path + ".partial";
    std::FILE* file = os::OpenShared(temporary.c_str(), "wb");
    if (!file) return false;
    bool complete = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    complete = std::fflush(file) == 0 && complete;
    complete = std::fclose(file) == 0 && complete;
    if (complete && os::MoveFile(temporary.c_str(), path.c_str(), true)) return true;
    os::RemoveFile(temporary.c_str());
    return false;
}

}  // namespace glossmill::tool
