/*
 * Builds GXT files as byte strings in memory. The three public writers differ only in their start:
 * the key-block writer emits a single TKEY/TDAT pair, while the two table writers start with
 * "TABL" (the hashed one after a 4-byte header) and hand over to WithDirectory. WithDirectory
 * reserves a zero-filled directory, then fills each 12-byte entry with a table's name and the
 * offset where that table begins, appending the table's blocks through AppendBlock. AppendBlock
 * serves both key types and picks the entry and text encoding at compile time. A failed size check
 * anywhere yields an empty string, which every writer returns as it is.
 */
#include "gxt/gxt_writer.h"

#include <limits>
#include <type_traits>

namespace glossmill::gxt {
namespace {

constexpr std::size_t kMaxFileSize = std::numeric_limits<std::int32_t>::max();
constexpr std::string_view kMainTable = "MAIN";

// A TKEY block and its TDAT block; false when a size no longer fits the layout.
template <class Key>
bool AppendBlock(const std::vector<Key>& keys, std::string& out) {
    constexpr bool kWide = std::is_same_v<Key, GxtWideKey>;
    std::string entries;
    std::string data;
    // A wide entry is a 4-byte offset and an 8-byte name; a hashed entry is a 4-byte offset and a
    // 4-byte hash.
    entries.reserve(keys.size() * (kWide ? 12 : 8));
    for (const Key& k : keys) {
        if (data.size() > kMaxFileSize) return false;
        // The offset counts from the start of the TDAT data. For wide keys with texts "Hi" and
        // "Yo" the stored offsets are 0 and 6, since each text takes 2 bytes per unit plus a
        // 2-byte terminator.
        AppendLe32(entries, static_cast<std::uint32_t>(data.size()));
        if constexpr (kWide) {
            entries += NameField(k.name);
            data += Utf16Le(k.text);
            data.append(2, '\0');
        } else {
            AppendLe32(entries, k.hash);
            data += k.text;
            data.push_back('\0');
        }
    }
    // The 16 covers the two 4-byte tags and the two 4-byte size fields written below.
    if (out.size() + entries.size() + data.size() + 16 > kMaxFileSize) return false;
    out += "TKEY";
    AppendLe32(out, static_cast<std::uint32_t>(entries.size()));
    out += entries;
    out += "TDAT";
    AppendLe32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    return true;
}

// The directory (its size field first) and the tables' blocks, appended to `out`, which holds
// everything before the directory's size field.
template <class Key>
std::string WithDirectory(std::string out, const std::vector<GxtTableKeys<Key>>& tables) {
    if (tables.size() > kMaxFileSize / 12) return {};
    const std::size_t directorySize = 12 * tables.size();
    // The directory begins after the 4-byte size field appended next. With "TABL" already in out
    // and two tables, it spans bytes 8 to 31, and the first table starts at 32.
    const std::size_t directoryAt = out.size() + 4;
    AppendLe32(out, static_cast<std::uint32_t>(directorySize));
    // The zero filler is overwritten entry by entry, because each offset is known only once the
    // earlier tables have been appended.
    out.resize(directoryAt + directorySize, '\0');
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const GxtTableKeys<Key>& t = tables[i];
        std::string entry = NameField(t.name);
        // The offset points at the table's name copy when one is written, otherwise straight at
        // its TKEY.
        AppendLe32(entry, static_cast<std::uint32_t>(out.size()));
        out.replace(directoryAt + 12 * i, 12, entry);
        if (t.name != kMainTable) out += NameField(t.name);
        if (!AppendBlock(t.keys, out)) return {};
    }
    return out;
}

}  // namespace

std::string WriteKeyBlockGxt(const std::vector<GxtWideKey>& keys) {
    std::string out;
    if (!AppendBlock(keys, out)) return {};
    return out;
}

std::string WriteTableGxt(const std::vector<GxtTableKeys<GxtWideKey>>& tables) {
    return WithDirectory(std::string("TABL"), tables);
}

std::string WriteHashedTableGxt(const std::vector<GxtTableKeys<GxtHashedKey>>& tables,
                                std::uint32_t header) {
    std::string out;
    AppendLe32(out, header);
    out += "TABL";
    return WithDirectory(std::move(out), tables);
}

void AppendLe32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Utf16Le(std::u16string_view text) {
    std::string out;
    out.reserve(2 * text.size());
    for (const char16_t u : text) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

std::string NameField(std::string_view name) {
    std::string field(name.substr(0, 8));
    field.resize(8, '\0');
    return field;
}

}  // namespace glossmill::gxt
