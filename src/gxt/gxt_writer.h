// Writers of the games' compiled text files (GXT), in the three layouts the readers read:
//   key-block layout (GTA III):        "TKEY", 12-byte key entries, "TDAT", UTF-16LE texts
//   table layout (Vice City):          "TABL", a table directory, a TKEY/TDAT pair per table
//   hashed-table layout (San Andreas): a 4-byte header, "TABL", a directory, 8-byte key entries
//                                      (text offset, key hash), 8-bit texts
// Pure: they return the file's bytes. Keys and tables are written in the order given, each text
// after the previous one with its zero terminator, so the caller decides the order the game's
// search needs. A block whose name is not exactly "MAIN" is preceded by an 8-byte copy of its
// name, where its directory offset points, as the games' own files keep it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glossmill::gxt {

// One key of the 16-bit layouts: its name (up to 8 bytes are stored; a name of 8 bytes has no
// terminator) and its text, stored whole with one 0 unit after it.
struct GxtWideKey {
    std::string name;
    std::u16string text;
};

// One key of the hashed-table layout: its key hash and its text as the game's 8-bit bytes,
// stored whole with one 0 byte after it.
struct GxtHashedKey {
    std::uint32_t hash = 0;
    std::string text;
};

template <class Key>
struct GxtTableKeys {
    std::string name;  // up to 8 bytes are stored
    std::vector<Key> keys;
};

// The PC game's header of the hashed-table layout: version 4, 8 bits per character.
inline constexpr std::uint32_t kHashedTableHeader = 0x00080004u;

// The whole file, or an empty string when it would be too large for the layout's 32-bit signed
// sizes and offsets (no game file comes near).
std::string WriteKeyBlockGxt(const std::vector<GxtWideKey>& keys);
std::string WriteTableGxt(const std::vector<GxtTableKeys<GxtWideKey>>& tables);
std::string WriteHashedTableGxt(const std::vector<GxtTableKeys<GxtHashedKey>>& tables,
                                std::uint32_t header = kHashedTableHeader);

// Pieces of the layouts.
void AppendLe32(std::string& out, std::uint32_t value);
std::string Utf16Le(std::u16string_view text);  // no terminator
std::string NameField(std::string_view name);   // 8 bytes, zero-padded, cut to 8

}  // namespace glossmill::gxt
