// The readers' file forms: a whole file read into memory, then parsed.
#include <cstdio>
#include <new>

#include "gxt/gxt_reader.h"
#include "platform/os.h"

namespace glossmill::gxt {
namespace {

using Scanner = void (*)(std::string_view, std::vector<GxtEntryView>&);

// The views that the scanner appends point into `bytes`, so each is turned into an owned entry
// before `bytes` goes out of scope; the layout is parsed whatever the file's tags say, and false
// comes only when the file cannot be read.
bool ReadFileWith(const char* path, std::vector<GxtEntry>& entries, Scanner scan) {
    std::string bytes;
    if (!ReadWholeGxtFile(path, bytes)) return false;
    std::vector<GxtEntryView> views;
    scan(bytes, views);
    entries.reserve(entries.size() + views.size());
    for (const GxtEntryView& v : views) entries.push_back(ToGxtEntry(v));
    return true;
}

}  // namespace

// Cleared first, so a caller sees empty bytes on every failure path, including a failed open.
bool ReadWholeGxtFile(const char* path, GxtFileBytes& bytes) {
    bytes = GxtFileBytes{};
    std::FILE* file = os::OpenShared(path, "rb");
    if (!file) return false;
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);  // -1 also for files too large for a long
        // The size is checked against the limit before any memory is allocated.
        if (size >= 0 && static_cast<std::uint64_t>(size) <= kMaxGxtFileSize &&
            std::fseek(file, 0, SEEK_SET) == 0) {
            // Memory left uninitialised: the read fills it.
            bytes.data.reset(new (std::nothrow) char[static_cast<std::size_t>(size) + 1]);
            if (bytes.data) {
                // A short read leaves `size` at the count fread returned, not the length measured.
                bytes.size =
                    size > 0 ? std::fread(bytes.data.get(), 1, static_cast<std::size_t>(size), file)
                             : 0;
                ok = std::ferror(file) == 0;
            }
        }
    }
    std::fclose(file);
    // Drops any partial buffer, so false always comes with empty bytes.
    if (!ok) bytes = GxtFileBytes{};
    return ok;
}

// The bytes are copied once more into the string, and a copy that fails for lack of memory returns
// false.
bool ReadWholeGxtFile(const char* path, std::string& bytes) {
    GxtFileBytes read;
    bytes.clear();
    if (!ReadWholeGxtFile(path, read)) return false;
    try {
        bytes.assign(read.View());
    } catch (const std::bad_alloc&) {
        return false;  // passed over like a file that cannot be read
    }
    return true;
}

// Unlike the layout readers, this recognises the layout from the file's first bytes.
bool ReadGxtFile(const char* path, std::vector<GxtEntry>& entries) {
    std::string bytes;
    if (!ReadWholeGxtFile(path, bytes)) return false;
    return ReadGxtBytes(bytes, entries);
}

bool ReadKeyBlockLayout(const char* path, std::vector<GxtEntry>& entries) {
    return ReadFileWith(path, entries, ScanKeyBlockLayout);
}
bool ReadTableLayout(const char* path, std::vector<GxtEntry>& entries) {
    return ReadFileWith(path, entries, ScanTableLayout);
}
bool ReadHashedTableLayout(const char* path, std::vector<GxtEntry>& entries) {
    return ReadFileWith(path, entries, ScanHashedTableLayout);
}

}  // namespace glossmill::gxt
