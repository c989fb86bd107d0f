#include "support/gxt_writer.h"

#include <algorithm>

#include "encoding/code_page_1252.h"
#include "gxt/gxt_reader.h"

namespace glossmill::testing {
namespace {

// A TKEY block and its TDAT block. `wide`: 12-byte entries with names and UTF-16LE texts;
// otherwise 8-byte entries with key hashes and code page 1252 texts.
std::string Block(const std::vector<GxtKey>& keys, bool wide, bool entriesByHash) {
    std::string data;
    std::vector<std::pair<std::uint32_t, std::string>> entries;  // key hash, entry bytes
    for (const GxtKey& k : keys) {
        const std::uint32_t hash = k.hash ? *k.hash : gxt::GxtKeyHash(k.name);
        std::string entry = Le32(static_cast<std::uint32_t>(data.size()));
        if (wide) {
            entry += NameField(k.name);
            data += Utf16Le(k.text);
            data.append(2, '\0');
        } else {
            entry += Le32(hash);
            data += encoding::EncodeCodePage1252(k.text);
            data.push_back('\0');
        }
        entries.emplace_back(hash, std::move(entry));
    }
    if (entriesByHash) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    std::string entryBytes;
    for (const auto& e : entries) entryBytes += e.second;
    std::string block = "TKEY" + Le32(static_cast<std::uint32_t>(entryBytes.size())) + entryBytes;
    block += "TDAT" + Le32(static_cast<std::uint32_t>(data.size())) + data;
    return block;
}

// The directory (its size field first) and the tables' blocks; `base` is the position of the
// directory's size field in the file.
std::string Directory(const std::vector<GxtTable>& tables, std::size_t base, bool wide,
                      bool entriesByHash = false) {
    const std::size_t directorySize = 12 * tables.size();
    std::string blocks;
    std::string directory = Le32(static_cast<std::uint32_t>(directorySize));
    for (const GxtTable& t : tables) {
        const std::size_t at = base + 4 + directorySize + blocks.size();
        directory += NameField(t.name) + Le32(static_cast<std::uint32_t>(at));
        if (t.name != "MAIN") blocks += NameField(t.name);
        blocks += Block(t.keys, wide, entriesByHash);
    }
    return directory + blocks;
}

}  // namespace

std::string MakeKeyBlockGxt(const std::vector<GxtKey>& keys) {
    return Block(keys, true, false);
}

std::string MakeTableGxt(const std::vector<GxtTable>& tables) {
    return "TABL" + Directory(tables, 4, true);
}

std::string MakeHashedTableGxt(const std::vector<GxtTable>& tables, std::uint32_t header,
                               bool entriesByHash) {
    return Le32(header) + "TABL" + Directory(tables, 8, false, entriesByHash);
}

void AppendLe32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Le32(std::uint32_t value) {
    std::string out;
    AppendLe32(out, value);
    return out;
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

}  // namespace glossmill::testing
