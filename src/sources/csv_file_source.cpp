// Where a read's bytes come from: the file at a path, read whole with one read, or bytes in memory.
#include <cstdio>
#include <cstring>

#include "platform/os.h"
#include "sources/csv_reader.h"

namespace glossmill::sources {
namespace {

// Why a file could not be opened: nothing there, a folder, or something that refuses reading.
CsvReadReport::Outcome OpenFailure(const char* path) {
    // Called only after opening failed: attributes that cannot be read mean nothing is there, the
    // directory bit means a folder, and anything else, such as a file that refuses access, counts
    // as unreadable.
    const std::uint32_t attributes = os::FileAttributesUtf8(path);
    if (attributes == os::kInvalidAttributes) return CsvReadReport::Outcome::Missing;
    if (attributes & os::kAttributeDirectory) return CsvReadReport::Outcome::Folder;
    return CsvReadReport::Outcome::Unreadable;
}

}  // namespace

bool ReadCustomTextCsvContent(std::string_view bytes, const CsvReadOptions& options,
                              TextRows& rows) {
    class Memory final : public CsvByteSource {
    public:
        explicit Memory(std::string_view bytes) : rest_(bytes) {}
        bool Read(char* to, std::size_t size) override {
            // A request for more bytes than remain fails without copying anything.
            if (size > rest_.size()) return false;
            std::memcpy(to, rest_.data(), size);
            rest_.remove_prefix(size);
            return true;
        }

    private:
        std::string_view rest_;
    } memory(bytes);
    return ReadCustomTextCsvFrom(bytes.size(), memory, options, rows);
}

bool ReadCustomTextCsvFile(const char* path, const CsvReadOptions& options, TextRows& rows) {
    // The report is cleared first, so a failed call leaves no earlier read's results behind.
    if (options.report) *options.report = CsvReadReport{};
    if (!path) return false;
    std::FILE* file = os::OpenSharedUtf8(path, "rb");
    if (!file) {
        if (options.report) options.report->outcome = OpenFailure(path);
        return false;
    }
    class File final : public CsvByteSource {
    public:
        explicit File(std::FILE* file) : file_(file) {}
        bool Read(char* to, std::size_t size) override {
            // A short read, from an error or an early end of file, fails the whole request.
            return std::fread(to, 1, size, file_) == size;
        }

    private:
        std::FILE* file_;
    } source(file);
    bool used = false;
    bool readAttempted = false;
    // The size comes from seeking to the end. The file is rewound before the read, and if either
    // seek or ftell fails, no read is tried.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        if (end >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            used = ReadCustomTextCsvFrom(static_cast<std::size_t>(end), source, options, rows);
            readAttempted = true;
        }
    }
    std::fclose(file);
    // After a read was tried, this function leaves the outcome to ReadCustomTextCsvFrom.
    if (!readAttempted && options.report) {
        options.report->outcome = CsvReadReport::Outcome::Unreadable;
    }
    return used;
}

}  // namespace glossmill::sources
