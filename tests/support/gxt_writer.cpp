/*
 * Builds GXT files from the test-side key and table descriptions by converting them to the product
 * writer's key types. The key-block and table layouts get UTF-16 keys; the hashed-table layout
 * gets a hash plus code page 1252 bytes. For the hashed layout, each table's key entries can
 * afterwards be reordered in place by hash, using the file's own directory to find them. Le32At
 * and Le32 read and build little-endian words, both for that reordering and for hand-made files.
 */
#include "support/gxt_writer.h"

#include <algorithm>
#include <array>

#include "encoding/code_page_1252.h"
#include "gxt/gxt_reader.h"
#include "gxt/gxt_writer.h"

namespace glossmill::testing {
namespace {

std::vector<gxt::GxtWideKey> WideKeys(const std::vector<GxtKey>& keys) {
    std::vector<gxt::GxtWideKey> out;
    for (const GxtKey& k : keys) out.push_back({k.name, k.text});
    return out;
}

// Sorts the 8-byte key entries of every table of a hashed-table file by key hash, leaving the
// texts where they are.
void SortEntriesByHash(std::string& file) {
    // The directory's size word is at byte 8 and each directory entry is 12 bytes (8-byte name,
    // then a 4-byte block offset), so a 24-byte directory means two tables.
    const std::size_t tables = Le32At(file, 8) / 12;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t dir = 12 + 12 * t;
        std::size_t block = Le32At(file, dir + 8);
        // Only the MAIN block starts at its offset; any other table's offset points at its 8-byte
        // name copy, which is skipped here.
        if (file.compare(dir, 8, NameField("MAIN")) != 0) block += 8;
        // The block's second word is the size of the entry area in bytes, and the 8-byte entries
        // (text offset, then hash) start 8 bytes into the block.
        const std::size_t count = Le32At(file, block + 4) / 8;
        std::vector<std::array<char, 8>> entries(count);
        for (std::size_t i = 0; i < count; ++i) file.copy(entries[i].data(), 8, block + 8 + 8 * i);
        // Only bytes 4 to 7, the hash, are compared, and each entry's text offset travels with it;
        // stable_sort keeps entries with equal hashes in the order given.
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return Le32At(std::string(a.data(), 8), 4) < Le32At(std::string(b.data(), 8), 4);
        });
        for (std::size_t i = 0; i < count; ++i) {
            file.replace(block + 8 + 8 * i, 8, entries[i].data(), 8);
        }
    }
}

}  // namespace

std::string MakeKeyBlockGxt(const std::vector<GxtKey>& keys) {
    return gxt::WriteKeyBlockGxt(WideKeys(keys));
}

std::string MakeTableGxt(const std::vector<GxtTable>& tables) {
    std::vector<gxt::GxtTableKeys<gxt::GxtWideKey>> out;
    for (const GxtTable& t : tables) out.push_back({t.name, WideKeys(t.keys)});
    return gxt::WriteTableGxt(out);
}

std::string MakeHashedTableGxt(const std::vector<GxtTable>& tables, std::uint32_t header,
                               bool entriesByHash) {
    std::vector<gxt::GxtTableKeys<gxt::GxtHashedKey>> out;
    for (const GxtTable& t : tables) {
        auto& table = out.emplace_back();
        table.name = t.name;
        for (const GxtKey& k : t.keys) {
            table.keys.push_back(
                {k.hash ? *k.hash : gxt::GxtKeyHash(k.name), encoding::EncodeCodePage1252(k.text)});
        }
    }
    std::string file = gxt::WriteHashedTableGxt(out, header);
    if (entriesByHash) SortEntriesByHash(file);
    return file;
}

std::uint32_t Le32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    // Reads from the highest byte down, so bytes 04 00 08 00 give 0x00080004; at() throws when
    // fewer than four bytes remain.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

std::string Le32(std::uint32_t value) {
    std::string out;
    gxt::AppendLe32(out, value);
    return out;
}

}  // namespace glossmill::testing
