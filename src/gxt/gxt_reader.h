// Readers of the games' compiled text files (GXT), in their three layouts:
//   key-block layout (GTA III):      "TKEY", key entries of 12 bytes, "TDAT", UTF-16LE texts
//   table layout (Vice City):        "TABL", a table directory, one TKEY/TDAT pair per table
//   hashed-table layout (San Andreas): a 4-byte header, "TABL", a directory, key entries of
//                                    8 bytes (offset, key hash), 8-bit code page 1252 texts
// The parsers work on a file's bytes in memory and never read outside them: every size and
// offset taken from the file is checked against its length first, so a damaged or hostile file
// gives the keys that are there (with empty texts where a text cannot be read) and nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glossmill::gxt {

// One key of one table, as the catalogue needs it.
struct GxtEntry {
    std::string Table;    // "MAIN" in the key-block layout, else the directory's name
    std::string KeyName;  // as stored (at most 8 bytes); empty in the hashed-table layout
    std::string KeyHash;  // "0x%08X"
    std::u16string Text;
};

enum class GxtLayout : std::uint8_t { Unknown, KeyBlock, Table, HashedTable };

enum class GxtTextEncoding : std::uint8_t {
    Utf16LE,       // the bytes are whole little-endian 16-bit units, taken as they are
    CodePage1252,  // one byte per character, Windows code page 1252
    // Code page 1252 whose end is not yet found: the view runs to the end of the file, and the
    // text ends at its first zero byte (GxtScan::Fast).
    CodePage1252ToZero,
};

// One key as it lies in a file: views into the file's bytes, which the caller keeps alive.
// The text view holds the text without its terminator (but see CodePage1252ToZero).
struct GxtEntryView {
    std::string_view table;
    std::string_view keyName;
    std::uint32_t keyHash = 0;
    std::int32_t textOffset = 0;  // as stored in the key entry
    std::string_view text;
    GxtTextEncoding encoding = GxtTextEncoding::Utf16LE;
};

// Receives the keys of a file one at a time, in the order ScanGxtBytes would append them.
class GxtEntrySink {
public:
    virtual void Add(const GxtEntryView& entry) = 0;

protected:
    ~GxtEntrySink() = default;
};

// The layout announced by the first bytes: "TKEY" or "TABL" at 0, else "TABL" at 4.
GxtLayout RecogniseGxtLayout(std::string_view bytes);

// Parsers of one layout each, whatever the file's tags say. They append one view per key found
// in the file: table by table in directory order, within a table by ascending text offset.
void ScanKeyBlockLayout(std::string_view bytes, std::vector<GxtEntryView>& out);
void ScanTableLayout(std::string_view bytes, std::vector<GxtEntryView>& out);
void ScanHashedTableLayout(std::string_view bytes, std::vector<GxtEntryView>& out);

enum class GxtScan : std::uint8_t {
    // Within each table the keys come in ascending text offset order, every text measured.
    Ordered,
    // For the catalogue, where the order within a file matters only between keys that share a
    // table and key hash (there the text at the higher offset wins): the hashed-table layout
    // keeps the order of its key entries and leaves its texts CodePage1252ToZero, which saves a
    // sort and a pass over the texts. The other layouts need their texts' order to find where
    // each text ends, and come as with Ordered.
    Fast,
};

// Recognises the layout and parses it; false (nothing appended) when no layout is recognised.
bool ScanGxtBytes(std::string_view bytes, std::vector<GxtEntryView>& out,
                  GxtScan scan = GxtScan::Ordered);
bool ScanGxtBytes(std::string_view bytes, GxtEntrySink& sink, GxtScan scan = GxtScan::Ordered);

// How many keys ScanGxtBytes finds in the bytes (0 when no layout is recognised), found without
// reading them.
std::size_t CountGxtKeys(std::string_view bytes);

// A CodePage1252ToZero text measured: up to its first zero byte, as CodePage1252.
std::string_view MeasuredText(std::string_view text, GxtTextEncoding& encoding);

// The text of a view as UTF-16 units.
std::u16string DecodeGxtText(std::string_view text, GxtTextEncoding encoding);
GxtEntry ToGxtEntry(const GxtEntryView& view);

// ScanGxtBytes with the views turned into entries, appended to `entries`.
bool ReadGxtBytes(std::string_view bytes, std::vector<GxtEntry>& entries);

// Files larger than this are no GXT files a game could load (theirs are under 2 MiB); they are
// not read, so that a stray huge file cannot make the plug-in take gigabytes of memory.
inline constexpr std::uint64_t kMaxGxtFileSize = 64u * 1024u * 1024u;

// A whole file's bytes, in memory of their own.
struct GxtFileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view View() const { return std::string_view(data.get(), size); }
};

// Reads a whole file (opened read-only and shared with other openers) into `bytes`. False when
// it cannot be opened or read, or is larger than kMaxGxtFileSize.
bool ReadWholeGxtFile(const char* path, GxtFileBytes& bytes);
bool ReadWholeGxtFile(const char* path, std::string& bytes);

// The file forms. ReadGxtFile returns false, appending nothing, when the file cannot be read,
// is shorter than 4 bytes or has none of the three layouts; the layout readers return false only
// when the file cannot be read. Entries are appended; the list is not cleared.
bool ReadGxtFile(const char* path, std::vector<GxtEntry>& entries);
bool ReadKeyBlockLayout(const char* path, std::vector<GxtEntry>& entries);
bool ReadTableLayout(const char* path, std::vector<GxtEntry>& entries);
bool ReadHashedTableLayout(const char* path, std::vector<GxtEntry>& entries);

// The catalogue's hash of a key name: zlib's CRC-32 of the name with a-z upper-cased, the bitwise
// NOT of San Andreas's own key hash (host::SanAndreasKeyHash).
std::uint32_t GxtKeyHash(std::string_view name);
// "0x" and eight upper-case hexadecimal digits.
std::string FormatKeyHash(std::uint32_t value);

}  // namespace glossmill::gxt
