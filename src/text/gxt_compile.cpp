/*
 * Builds a GXT file for the active game from the plug-in's rows. CompileGxt first gathers MAIN and
 * the mission tables that can be written, warning about each one it leaves out. It then checks
 * every table's key count against the game's limit. The keys go, in KeyArrayOrder, to the writer
 * of the game's layout: 8-byte names with 16-bit texts for III and Vice City, key hashes with
 * texts in the current game encoding for San Andreas. Warnings build up in the result as tables
 * are built, and an error returns at once with no bytes.
 */
#include "text/gxt_compile.h"

#include <algorithm>
#include <cstdint>

#include "game/games.h"
#include "gxt/gxt_writer.h"
#include "text/game_encoding.h"
#include "text/key_array.h"

namespace glossmill::text {
namespace {

// The largest count a signed 16-bit index can reach.
constexpr std::size_t kMaxKeysWide = 32767;
constexpr std::size_t kMaxKeysSA = 65535;
constexpr std::size_t kNameBytes = 8;

// A UTF-16 name as bytes, for messages: ASCII kept, every other unit as \uXXXX.
std::string Printable(std::u16string_view name) {
    std::string out;
    for (const char16_t u : name) {
        if (u >= 0x20 && u < 0x7F) {
            out.push_back(static_cast<char>(u));
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(u >> shift) & 0xF]);
        }
    }
    return out;
}

// The bytes the game's 8-byte name fields keep of a key or table name: the low byte of each unit.
std::string LowBytes(std::u16string_view name, std::size_t limit) {
    std::string out;
    // A longer name is cut to `limit` units, and a unit above U+00FF loses its high byte: U+0141
    // is kept as 0x41, 'A'.
    for (std::size_t i = 0; i < name.size() && i < limit; ++i) {
        out.push_back(static_cast<char>(name[i] & 0xFF));
    }
    return out;
}

bool FitsNameField(std::u16string_view name) {
    // A 0 unit would end the 0-padded name early, and a unit above U+00FF would change under
    // LowBytes, so neither can name a table.
    if (name.empty() || name.size() > kNameBytes) return false;
    for (const char16_t u : name) {
        if (u == 0 || u > 0xFF) return false;
    }
    return true;
}

// The keys of one table in key-array order, as the 16-bit layouts store them.
std::vector<gxt::GxtWideKey> WideKeys(std::span<const sources::TextRow> rows,
                                      std::u16string_view table, CompiledGxt& out) {
    std::vector<gxt::GxtWideKey> keys;
    keys.reserve(rows.size());
    // KeyArrayOrder yields indices into `rows`, so each key's text stays paired with its own row.
    for (const std::uint32_t i : KeyArrayOrder(rows)) {
        const sources::TextRow& row = rows[i];
        gxt::GxtWideKey& key = keys.emplace_back();
        key.name = LowBytes(row.key, kNameBytes);
        key.text = row.text;
        // The warning fires only when the kept name differs from the row's key: either cut at 8
        // units or with a unit that lost its high byte.
        const bool wide =
            std::any_of(row.key.begin(), row.key.end(), [](char16_t u) { return u > 0xFF; });
        if (row.key.size() > kNameBytes || wide) {
            // The key as the tool names a key of a table everywhere: TABLE/KEY.
            out.warnings.push_back("key " + Printable(table) + "/" + Printable(row.key) +
                                   " is kept as " +
                                   Printable(std::u16string(key.name.begin(), key.name.end())) +
                                   " (a key holds 8 bytes)");
        }
    }
    return keys;
}

std::vector<gxt::GxtHashedKey> HashedKeys(std::span<const sources::TextRow> rows) {
    std::vector<gxt::GxtHashedKey> keys;
    keys.reserve(rows.size());
    for (const std::uint32_t i : KeyArrayOrder(rows)) {
        gxt::GxtHashedKey& key = keys.emplace_back();
        // The text is converted with the encoding last chosen by UseSanAndreasEncoding, so the
        // file matches the game's tables only under that same choice.
        key.hash = KeyValue(rows[i].key);
        key.text = ToGameEncoding(rows[i].text);
    }
    return keys;
}

}  // namespace

CompiledGxt CompileGxt(std::span<const sources::TextRow> mainRows,
                       std::span<const sources::TextTable> missionTables) {
    CompiledGxt out;
    const host::Game game = host::ActiveGame().game;
    // San Andreas stores an unsigned 16-bit key count, and the other games index signed.
    const std::size_t maxKeys = game == host::Game::SA ? kMaxKeysSA : kMaxKeysWide;

    // MAIN first, then the mission tables in name order.
    std::vector<std::pair<std::u16string_view, std::span<const sources::TextRow>>> tables;
    tables.emplace_back(u"MAIN", mainRows);
    for (const auto& [name, rows] : missionTables) {
        // Every mission table is dropped for III, whatever its name.
        if (game == host::Game::III) {
            out.warnings.push_back("table " + Printable(name) +
                                   " left out: " + std::to_string(rows.size()) +
                                   " rows (GTA III has no mission tables)");
        } else if (!FitsNameField(name)) {
            out.warnings.push_back("table " + Printable(name) +
                                   " left out: " + std::to_string(rows.size()) +
                                   " rows (a table name holds 1 to 8 characters up to U+00FF)");
        } else {
            tables.emplace_back(name, rows);
        }
    }
    for (const auto& [name, rows] : tables) {
        // The first table over the limit ends the compile; out.bytes stays empty.
        if (rows.size() > maxKeys) {
            out.error = "table " + Printable(name) + " has " + std::to_string(rows.size()) +
                        " keys; the game serves at most " + std::to_string(maxKeys);
            return out;
        }
        out.keys += rows.size();
    }
    // MAIN always counts here, even with no rows.
    out.tables = tables.size();

    if (game == host::Game::III) {
        // III writes only the main rows; `tables` is used just for the counts above.
        out.bytes = gxt::WriteKeyBlockGxt(WideKeys(mainRows, u"MAIN", out));
    } else if (game == host::Game::VC) {
        std::vector<gxt::GxtTableKeys<gxt::GxtWideKey>> wide;
        for (const auto& [name, rows] : tables) {
            wide.push_back({LowBytes(name, kNameBytes), WideKeys(rows, name, out)});
        }
        out.bytes = gxt::WriteTableGxt(wide);
    } else {
        std::vector<gxt::GxtTableKeys<gxt::GxtHashedKey>> hashed;
        for (const auto& [name, rows] : tables) {
            hashed.push_back({LowBytes(name, kNameBytes), HashedKeys(rows)});
        }
        out.bytes = gxt::WriteHashedTableGxt(hashed);
    }
    // The writers return nothing when offsets or sizes overflow their fields.
    if (out.bytes.empty()) out.error = "the texts are too large for a GXT file";
    return out;
}

}  // namespace glossmill::text
