// Merging the keys of the GXT files and formatting the catalogue's bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>

#include "gxt/catalogue.h"
#include "sources/code_page_1252.h"

namespace glossmill::gxt {
namespace {

// One row of the catalogue: a table and key hash, the key name once one is met, and the text of
// each distinct language (the views' own bytes, copied only when the file is formatted).
struct Row {
    std::uint32_t table;
    std::uint32_t hash;
    std::string_view name;
};

// Finds the row of a (table, key hash) pair: open addressing over a power-of-two table, kept at
// most half full, so that merging costs no allocation per key.
class RowIndex {
public:
    explicit RowIndex(std::size_t expected) { Resize(std::max<std::size_t>(16, expected * 2)); }

    // The row for `key`, or `next` after recording it as the key's row.
    std::uint32_t FindOrAdd(std::uint64_t key, std::uint32_t next) {
        if ((count_ + 1) * 2 > keys_.size()) Resize(keys_.size() * 2);
        std::size_t slot = Slot(key);
        while (rows_[slot] != kEmpty) {
            if (keys_[slot] == key) return rows_[slot];
            slot = (slot + 1) & (keys_.size() - 1);
        }
        keys_[slot] = key;
        rows_[slot] = next;
        ++count_;
        return next;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void Resize(std::size_t wanted) {
        std::size_t size = 16;
        int bits = 4;
        while (size < wanted) size <<= 1, ++bits;
        std::vector<std::uint64_t> oldKeys(size);
        std::vector<std::uint32_t> oldRows(size, kEmpty);
        oldKeys.swap(keys_);
        oldRows.swap(rows_);
        shift_ = 64 - bits;
        for (std::size_t i = 0; i < oldRows.size(); ++i) {
            if (oldRows[i] == kEmpty) continue;
            std::size_t slot = Slot(oldKeys[i]);
            while (rows_[slot] != kEmpty) slot = (slot + 1) & (keys_.size() - 1);
            keys_[slot] = oldKeys[i];
            rows_[slot] = oldRows[i];
        }
    }

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> rows_;
    std::size_t count_ = 0;
    int shift_ = 60;
};

// The characters that make a field quoted: quotation mark, comma, CR, LF. All four are ASCII,
// and code page 1252 maps only their own bytes to them.
constexpr bool NeedsQuotes(unsigned unit) {
    return unit == '"' || unit == ',' || unit == '\r' || unit == '\n';
}

using ByteUnits = std::array<char16_t, 256>;

// Byte strings of the catalogue (tables, names) are widened byte by byte.
constexpr ByteUnits MakeWidening() {
    ByteUnits table{};
    for (unsigned b = 0; b < 256; ++b) table[b] = static_cast<char16_t>(b);
    return table;
}
constexpr ByteUnits kWidened = MakeWidening();

// Code page 1252 (the unassigned bytes keep their own value), as a table for speed.
ByteUnits MakeCodePage1252() {
    ByteUnits table{};
    for (unsigned b = 0; b < 256; ++b) {
        table[b] = sources::CodePage1252ToUnit(static_cast<unsigned char>(b));
    }
    return table;
}

// Appends UTF-16LE units to the output bytes. Each field is sized first and then written
// through a pointer into the grown buffer.
class Utf16Out {
public:
    explicit Utf16Out(std::string& bytes) : bytes_(bytes) {}

    void Unit(char16_t u) {
        char* p = Grow(1);
        Put(p, u);
    }

    void Widened(std::string_view s) {
        char* p = Grow(s.size());
        for (const char c : s) Put(p, static_cast<unsigned char>(c));
    }

    // An 8-bit field, each byte turned into units[byte]; quoted when it needs quotes, with every
    // quotation mark doubled.
    void QuotedBytes(std::string_view s, const ByteUnits& units) {
        std::size_t quotes = 0;
        bool quoted = false;
        for (const char c : s) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (NeedsQuotes(b)) {
                quoted = true;
                quotes += b == '"';
            }
        }
        char* p = Grow(s.size() + quotes + (quoted ? 2 : 0));
        if (quoted) Put(p, u'"');
        for (const char c : s) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b == '"') Put(p, u'"');
            Put(p, units[b]);
        }
        if (quoted) Put(p, u'"');
    }

    // A field of UTF-16LE units (whole units only), copied as they are unless it needs quotes.
    void QuotedUnits(std::string_view le) {
        const std::size_t count = le.size() / 2;
        auto unitAt = [le](std::size_t i) -> char16_t {
            return static_cast<char16_t>(static_cast<unsigned char>(le[2 * i]) |
                                         static_cast<unsigned char>(le[2 * i + 1]) << 8);
        };
        std::size_t quotes = 0;
        bool quoted = false;
        for (std::size_t i = 0; i < count; ++i) {
            const char16_t u = unitAt(i);
            if (NeedsQuotes(u)) {
                quoted = true;
                quotes += u == u'"';
            }
        }
        if (!quoted) {
            std::memcpy(Grow(count), le.data(), 2 * count);
            return;
        }
        char* p = Grow(count + quotes + 2);
        Put(p, u'"');
        for (std::size_t i = 0; i < count; ++i) {
            const char16_t u = unitAt(i);
            if (u == u'"') Put(p, u'"');
            Put(p, u);
        }
        Put(p, u'"');
    }

private:
    char* Grow(std::size_t units) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + 2 * units);
        return bytes_.data() + at;
    }

    static void Put(char*& p, char16_t u) {
        *p++ = static_cast<char>(u & 0xFF);
        *p++ = static_cast<char>(u >> 8);
    }

    std::string& bytes_;
};

// The sort key of a row: its key name, or its key hash text when it has none, a-z upper-cased.
std::string SortKey(const Row& row) {
    std::string key = row.name.empty() ? FormatKeyHash(row.hash) : std::string(row.name);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

}  // namespace

std::string LanguageNameOf(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    std::string name(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

std::vector<std::string> OrderLanguages(std::vector<std::string> languages) {
    std::sort(languages.begin(), languages.end());
    for (const char* first : {"english", "american"}) {
        std::stable_partition(languages.begin(), languages.end(),
                              [first](const std::string& l) { return l == first; });
    }
    return languages;
}

CatalogueText FormatKeyCatalogue(const std::vector<CatalogueFile>& files) {
    CatalogueText result;

    // Languages: the columns in order, and one text slot per distinct name.
    std::vector<std::string> names;
    for (const CatalogueFile& f : files) names.push_back(f.language);
    result.languages = OrderLanguages(names);
    std::vector<std::string> distinct = names;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    auto slotOf = [&distinct](const std::string& name) {
        return static_cast<std::size_t>(std::lower_bound(distinct.begin(), distinct.end(), name) -
                                        distinct.begin());
    };
    const std::size_t slots = distinct.size();

    // Merge every key into its row, file by file in reading order.
    std::map<std::string_view, std::uint32_t> tableIds;
    std::vector<Row> rows;
    std::vector<const GxtEntryView*> texts;  // rows × slots
    std::size_t largest = 0;
    for (const CatalogueFile& f : files) largest = std::max(largest, f.entries.size());
    RowIndex index(largest);
    rows.reserve(largest);
    texts.reserve(largest * slots);
    for (const CatalogueFile& f : files) {
        const std::size_t slot = slotOf(f.language);
        std::string_view lastTable;
        std::uint32_t tableId = 0;
        bool haveTable = false;
        for (const GxtEntryView& e : f.entries) {
            if (!haveTable || e.table != lastTable) {
                tableId = tableIds.emplace(e.table, static_cast<std::uint32_t>(tableIds.size()))
                              .first->second;
                lastTable = e.table;
                haveTable = true;
            }
            const std::uint64_t key = static_cast<std::uint64_t>(tableId) << 32 | e.keyHash;
            const std::uint32_t r = index.FindOrAdd(key, static_cast<std::uint32_t>(rows.size()));
            if (r == rows.size()) {
                rows.push_back(Row{tableId, e.keyHash, {}});
                texts.resize(texts.size() + slots, nullptr);
            }
            if (rows[r].name.empty()) rows[r].name = e.keyName;
            texts[r * slots + slot] = &e;
        }
    }
    result.rows = rows.size();

    // Row order: sort key, then table (byte order of the names).
    std::vector<std::uint32_t> tableRank(tableIds.size());
    std::vector<std::string_view> tableName(tableIds.size());
    std::uint32_t rank = 0;
    for (const auto& [name, id] : tableIds) {
        tableRank[id] = rank++;
        tableName[id] = name;
    }
    struct Order {
        std::string key;
        std::uint32_t rank;
        std::uint32_t row;
    };
    std::vector<Order> order;
    order.reserve(rows.size());
    std::size_t textBytes = 0;
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
        order.push_back(Order{SortKey(rows[r]), tableRank[rows[r].table], r});
        for (std::size_t s = 0; s < slots; ++s) {
            if (texts[r * slots + s]) textBytes += texts[r * slots + s]->text.size();
        }
    }
    std::sort(order.begin(), order.end(), [](const Order& a, const Order& b) {
        if (const int c = a.key.compare(b.key); c != 0) return c < 0;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.row < b.row;
    });

    // Columns: the text slot of each language column.
    std::vector<std::size_t> columns;
    for (const std::string& l : result.languages) columns.push_back(slotOf(l));

    std::string& out = result.bytes;
    // Every 8-bit text byte becomes two bytes; about 40 units of names, separators and quotes
    // per row besides.
    out.reserve(2 * textBytes + rows.size() * (80 + 6 * columns.size()) + 256);
    const ByteUnits codePage1252 = MakeCodePage1252();
    Utf16Out w(out);
    w.Unit(0xFEFF);
    w.Widened("sep=,\r\n");
    w.Unit(0xFEFF);
    w.Widened("Table,KeyHash,KeyName");
    for (const std::string& l : result.languages) {
        w.Unit(u',');
        w.Widened(l);
    }
    w.Widened("\r\n");
    for (const Order& o : order) {
        const Row& row = rows[o.row];
        w.QuotedBytes(tableName[row.table], kWidened);
        w.Unit(u',');
        w.Widened(FormatKeyHash(row.hash));
        w.Unit(u',');
        w.QuotedBytes(row.name, kWidened);
        for (const std::size_t slot : columns) {
            w.Unit(u',');
            if (const GxtEntryView* e = texts[o.row * slots + slot]) {
                if (e->encoding == GxtTextEncoding::CodePage1252) {
                    w.QuotedBytes(e->text, codePage1252);
                } else {
                    w.QuotedUnits(e->text);
                }
            }
        }
        w.Widened("\r\n");
    }
    return result;
}

}  // namespace glossmill::gxt
