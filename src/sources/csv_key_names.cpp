#include "sources/csv_key_names.h"

#include <functional>
#include <optional>

#include "game/key_hash.h"
#include "sources/csv_reader.h"
#include "sources/csv_scan.h"
#include "sources/csv_unquote.h"

namespace glossmill::sources {
namespace {

constexpr std::string_view kUtf16Mark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The file as 16-bit units in which every comma, quote, carriage return and line feed stands
// where the reader sees it: UTF-16 units as they are, UTF-8 bytes one unit each (a UTF-8
// sequence never holds an ASCII byte), so that positions map straight back to the bytes.
struct Units {
    std::string_view prefix;  // a mark, kept as it is
    std::u16string units;
    std::string_view suffix;  // an odd last byte of a UTF-16 file
    bool wide = false;
    bool bigEndian = false;  // a wide file's units high byte first
};

Units ToUnits(std::string_view bytes) {
    Units u;
    if (bytes.substr(0, 2) == kUtf16Mark || bytes.substr(0, 2) == kUtf16BigEndianMark) {
        u.wide = true;
        u.bigEndian = bytes.substr(0, 2) == kUtf16BigEndianMark;
        u.prefix = bytes.substr(0, 2);
        const std::size_t count = (bytes.size() - 2) / 2;
        const int high = u.bigEndian ? 0 : 1;
        u.units.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto* unit = reinterpret_cast<const unsigned char*>(bytes.data() + 2 + 2 * i);
            u.units[i] = static_cast<char16_t>(unit[high] << 8 | unit[1 - high]);
        }
        u.suffix = bytes.substr(2 + 2 * count);
        return u;
    }
    if (bytes.substr(0, 3) == kUtf8Mark) u.prefix = bytes.substr(0, 3);
    for (const char c : bytes.substr(u.prefix.size())) {
        u.units.push_back(static_cast<unsigned char>(c));
    }
    return u;
}

// Calls `visit` with the key hash and the KeyName field of every data row whose KeyName cell is
// empty and whose KeyHash cell holds a key hash.
void ForEachUnnamedRow(
    const std::u16string& units,
    const std::function<void(std::uint32_t, const csv::RawField& keyName)>& visit) {
    char16_t separator = u',';
    const std::size_t start = CsvDataRowsStart(units, &separator);
    const std::size_t noTextColumns[csv::RowFields::kTextColumns] = {};
    csv::RowScanner rows(units, start, separator, noTextColumns);
    csv::RowFields row;
    while (rows.Next(row)) {
        if (row.count < 3 || !csv::FieldValue(row.keyName).empty()) continue;
        const auto hash = host::ParseKeyHash(csv::FieldValue(row.keyHash));
        if (hash) visit(hash->value, row.keyName);
    }
}

}  // namespace

std::unordered_set<std::uint32_t> UnnamedKeyHashes(std::string_view csvBytes) {
    const Units u = ToUnits(csvBytes);
    std::unordered_set<std::uint32_t> hashes;
    ForEachUnnamedRow(u.units,
                      [&hashes](std::uint32_t hash, const csv::RawField&) { hashes.insert(hash); });
    return hashes;
}

FilledKeyNames FillKeyNames(std::string_view csvBytes,
                            const std::unordered_map<std::uint32_t, std::string>& names) {
    const Units u = ToUnits(csvBytes);
    std::u16string out;
    out.reserve(u.units.size() + u.units.size() / 8);
    std::size_t copied = 0;
    FilledKeyNames result;
    ForEachUnnamedRow(u.units, [&](std::uint32_t hash, const csv::RawField& keyName) {
        const auto named = names.find(hash);
        if (named == names.end()) return;
        const std::size_t at = static_cast<std::size_t>(keyName.raw.data() - u.units.data());
        out.append(u.units, copied, at - copied);
        for (const char c : named->second) out.push_back(static_cast<unsigned char>(c));
        copied = at + keyName.raw.size();
        ++result.filled;
    });
    out.append(u.units, copied, std::u16string::npos);

    result.bytes.assign(u.prefix);
    if (u.wide) {
        for (const char16_t c : out) {
            const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
            result.bytes.push_back(u.bigEndian ? high : low);
            result.bytes.push_back(u.bigEndian ? low : high);
        }
    } else {
        for (const char16_t c : out) result.bytes.push_back(static_cast<char>(c));
    }
    result.bytes.append(u.suffix);
    return result;
}

}  // namespace glossmill::sources
