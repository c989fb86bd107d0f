// Merging the keys of the GXT files and formatting the catalogue's bytes. The first run does this
// for about 100,000 keys inside the game's start-up, so it works on views of the files' bytes:
// no allocation per key, rows found through a flat hash table, a radix sort of the rows, every
// text measured once in the files' own order, and the output assembled in a buffer of 256 KiB
// that is handed on whenever it fills.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>

#include "encoding/code_page_1252.h"
#include "encoding/font_text.h"
#include "encoding/letter_case.h"
#include "gxt/catalogue.h"
#include "gxt/catalogue_index.h"
#include "gxt/catalogue_output.h"

namespace glossmill::gxt {
namespace {

// One row of the catalogue: a table and key hash, and the key name once one is met.
struct Row {
    std::uint32_t table;
    std::uint32_t hash;
    std::string_view name;
    // The file that gave the row's latest text and that text's offset: within one file the text
    // at the higher offset wins, as it would if the file's keys came in text offset order.
    std::uint32_t textFile = 0xFFFFFFFFu;
    std::int32_t textOffset = 0;
};

// A row's text in one language: its bytes as they lie in the file (none: an empty field).
struct TextRef {
    const char* data = nullptr;
    std::uint32_t size = 0;
    GxtTextEncoding encoding = GxtTextEncoding::Utf16LE;
    FieldScan scan;  // of an 8-bit text, once measured
};

// Every 8-bit text measured (a CodePage1252ToZero text cut at its zero byte) and scanned for
// what its field needs, in one pass over its bytes. The texts go in the order their rows were
// added, which is close to the order of the files' key entries; one pass over them all loads
// their bytes with many reads in flight before the rows are written in another order.
void MeasureTexts(TextRef* texts, TextRef* end) {
    constexpr std::ptrdiff_t kAhead = 48;
    const std::ptrdiff_t n = end - texts;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(texts[i + kAhead].data);
        TextRef& t = texts[i];
        const std::string_view bytes(t.data, t.size);
        if (t.encoding == GxtTextEncoding::CodePage1252ToZero) {
            std::size_t size = 0;
            t.scan = CatalogueOutput::ScanToZero(bytes, size);
            t.size = static_cast<std::uint32_t>(size);
            t.encoding = GxtTextEncoding::CodePage1252;
        } else if (t.encoding == GxtTextEncoding::CodePage1252) {
            t.scan = CatalogueOutput::Scan(bytes);
        }
    }
}

// The fonts a text's codes are shown through, for 8-bit and 16-bit texts; absent: none.
struct Fonts {
    encoding::FontText bytes, units;
};

// A text's units as they are written: 8-bit texts decoded through `byteUnits` (code page 1252's
// unless another was asked for), then, with fonts, the codes of the table as letters.
void ConvertText(const TextRef& t, const ByteUnits& byteUnits, const Fonts* fonts,
                 std::u16string& scratch, std::u16string& out) {
    out.clear();
    scratch.clear();
    if (t.encoding == GxtTextEncoding::CodePage1252) {
        for (std::uint32_t i = 0; i < t.size; ++i) {
            scratch.push_back(byteUnits[static_cast<unsigned char>(t.data[i])]);
        }
        if (fonts) {
            fonts->bytes.AppendLetters(scratch, out);
        } else {
            out.swap(scratch);
        }
        return;
    }
    for (std::uint32_t i = 0; i + 1 < t.size; i += 2) {
        scratch.push_back(static_cast<char16_t>(static_cast<unsigned char>(t.data[i]) |
                                                static_cast<unsigned char>(t.data[i + 1]) << 8));
    }
    if (fonts) {
        fonts->units.AppendLetters(scratch, out);
    } else {
        out.swap(scratch);
    }
}

// A row's place in the output. Its sort key, the key name or else the key hash text, with a-z
// upper-cased, is packed big-endian into two integers (16 bytes, zero-padded), which decide
// almost every comparison; equal packs fall back to the whole keys, then to the table's rank.
struct Order {
    std::uint64_t high = 0, low = 0;
    std::uint32_t rank = 0;
    std::uint32_t row = 0;
};

std::string SortKeyText(const Row& row) {
    std::string key = row.name.empty() ? FormatKeyHash(row.hash) : std::string(row.name);
    for (char& c : key) c = encoding::AsciiUpper(c);
    return key;
}

Order MakeOrder(const Row& row, std::uint32_t rank, std::uint32_t index) {
    Order o;
    o.rank = rank;
    o.row = index;
    char bytes[16] = {};
    if (row.name.empty()) {
        // SortKeyText's "0X" and eight hexadecimal digits, without a string.
        static constexpr char kDigits[] = "0123456789ABCDEF";
        bytes[0] = '0';
        bytes[1] = 'X';
        for (int i = 0; i < 8; ++i) bytes[2 + i] = kDigits[(row.hash >> (28 - 4 * i)) & 0xF];
    } else {
        for (std::size_t i = 0; i < row.name.size() && i < 16; ++i)
            bytes[i] = encoding::AsciiUpper(row.name[i]);
    }
    for (int i = 0; i < 8; ++i) {
        o.high = o.high << 8 | static_cast<unsigned char>(bytes[i]);
        o.low = o.low << 8 | static_cast<unsigned char>(bytes[8 + i]);
    }
    return o;
}

// Orders by pack (high, then low), stable: least significant byte first, 8 bits at a time,
// leaving out the bytes that are the same in every pack.
void SortByPack(std::vector<Order>& order) {
    auto byteOf = [](const Order& o, unsigned d) {
        return static_cast<unsigned>((d < 8 ? o.low >> (8 * d) : o.high >> (8 * (d - 8))) & 0xFF);
    };
    std::vector<std::array<std::uint32_t, 256>> counts(16);
    for (const Order& o : order) {
        for (unsigned d = 0; d < 16; ++d) ++counts[d][byteOf(o, d)];
    }
    std::vector<Order> scratch(order.size());
    for (unsigned d = 0; d < 16; ++d) {
        std::array<std::uint32_t, 256>& count = counts[d];
        if (std::find(count.begin(), count.end(), order.size()) != count.end()) continue;
        std::uint32_t sum = 0;
        for (std::uint32_t& n : count) {
            const std::uint32_t c = n;
            n = sum;
            sum += c;
        }
        for (const Order& o : order) scratch[count[byteOf(o, d)]++] = o;
        order.swap(scratch);
    }
}

// Packs tell keys apart unless the keys are longer than 16 bytes or differ in length.
bool PackIsWholeKey(const Row& a, const Row& b) {
    const std::size_t x = a.name.empty() ? 10 : a.name.size();
    const std::size_t y = b.name.empty() ? 10 : b.name.size();
    return x == y && x <= 16;
}

}  // namespace

std::string LanguageNameOf(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    std::string name(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
    for (char& c : name) c = encoding::AsciiLower(c);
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

struct KeyCatalogueBuilder::State {
    std::vector<std::string> languages;  // the columns in order
    std::vector<std::string> distinct;   // sorted: a text slot per distinct language
    std::vector<std::size_t> fileSlot;   // the slot of each file
    std::size_t slots = 0;
    const encoding::FontTable* letters = nullptr;
    const ByteUnits* byteUnits = nullptr;  // nullptr: code page 1252

    std::map<std::string_view, std::uint32_t> tableIds;
    std::vector<Row> rows;
    std::vector<TextRef> texts;  // rows × slots
    RowIndex index{0};           // sized by Reserve
    std::size_t keysAdded = 0;
    const KeyNameMap* names = nullptr;
    std::size_t rowsNamed = 0;

    // The current file and where its last key went.
    std::uint32_t file = 0;
    std::size_t slot = 0;
    std::string_view lastTable;
    std::uint32_t tableId = 0, guess = 0;
    bool haveTable = false;

    std::size_t SlotOf(const std::string& name) const {
        return static_cast<std::size_t>(std::lower_bound(distinct.begin(), distinct.end(), name) -
                                        distinct.begin());
    }
};

KeyCatalogueBuilder::KeyCatalogueBuilder(std::vector<std::string> fileLanguages)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.languages = OrderLanguages(fileLanguages);
    s.distinct = fileLanguages;
    std::sort(s.distinct.begin(), s.distinct.end());
    s.distinct.erase(std::unique(s.distinct.begin(), s.distinct.end()), s.distinct.end());
    s.slots = s.distinct.size();
    for (const std::string& l : fileLanguages) s.fileSlot.push_back(s.SlotOf(l));
}

KeyCatalogueBuilder::~KeyCatalogueBuilder() = default;

void KeyCatalogueBuilder::Reserve(std::size_t keys) {
    State& s = *state_;
    s.rows.reserve(keys);
    s.texts.reserve(keys * s.slots);
    s.index = RowIndex(keys);
}

void KeyCatalogueBuilder::BeginFile(std::size_t fileIndex) {
    State& s = *state_;
    s.file = static_cast<std::uint32_t>(fileIndex);
    s.slot = fileIndex < s.fileSlot.size() ? s.fileSlot[fileIndex] : 0;
    s.haveTable = false;
    s.guess = 0;
}

void KeyCatalogueBuilder::WriteLettersOf(const encoding::FontTable* table) {
    state_->letters = table;
}

void KeyCatalogueBuilder::ReadBytesAs(const ByteUnits* units) {
    state_->byteUnits = units;
}

std::size_t KeyCatalogueBuilder::KeysAdded() const {
    return state_->keysAdded;
}

void KeyCatalogueBuilder::UseKeyNames(const KeyNameMap* names) {
    state_->names = names;
}

std::size_t KeyCatalogueBuilder::RowsNamed() const {
    return state_->rowsNamed;
}

void KeyCatalogueBuilder::Add(const GxtEntryView& e) {
    State& s = *state_;
    if (s.slots == 0) return;  // no file was announced
    ++s.keysAdded;
    // The keys of one table come together and share one view of its name: a change of view is
    // all that needs a look at the table names.
    const bool sameView =
        e.table.data() == s.lastTable.data() && e.table.size() == s.lastTable.size();
    if (!s.haveTable || (!sameView && e.table != s.lastTable)) {
        const auto next = static_cast<std::uint32_t>(s.tableIds.size());
        s.tableId = s.tableIds.emplace(e.table, next).first->second;
        s.lastTable = e.table;
        s.haveTable = true;
    }
    // Files of one game mostly hold the same keys in the same order: try the row after the
    // last one before asking the index.
    std::uint32_t r = s.guess;
    if (r >= s.rows.size() || s.rows[r].table != s.tableId || s.rows[r].hash != e.keyHash) {
        const std::uint64_t key = static_cast<std::uint64_t>(s.tableId) << 32 | e.keyHash;
        r = s.index.FindOrAdd(key, static_cast<std::uint32_t>(s.rows.size()));
    }
    s.guess = r + 1;
    if (r == s.rows.size()) {
        s.rows.push_back(Row{s.tableId, e.keyHash, e.keyName});
        s.texts.resize(s.texts.size() + s.slots);
    } else if (s.rows[r].name.empty()) {
        s.rows[r].name = e.keyName;
    }
    Row& row = s.rows[r];
    if (s.names && row.name.empty() && e.encoding != GxtTextEncoding::Utf16LE) {
        if (const auto named = s.names->find(e.keyHash); named != s.names->end()) {
            row.name = named->second;
            ++s.rowsNamed;
        }
    }
    if (row.textFile != s.file || e.textOffset >= row.textOffset) {
        s.texts[r * s.slots + s.slot] =
            TextRef{e.text.data(), static_cast<std::uint32_t>(e.text.size()), e.encoding, {}};
        row.textFile = s.file;
        row.textOffset = e.textOffset;
    }
}

CatalogueText KeyCatalogueBuilder::Write(const CatalogueSink& sink) {
    State& s = *state_;
    const std::vector<Row>& rows = s.rows;
    const std::size_t slots = s.slots;
    CatalogueText result;
    result.languages = s.languages;
    result.rows = rows.size();

    // Row order: sort key, then table (byte order of the names).
    std::vector<std::uint32_t> tableRank(s.tableIds.size());
    std::vector<std::string_view> tableName(s.tableIds.size());
    std::uint32_t rank = 0;
    for (const auto& [name, id] : s.tableIds) {
        tableRank[id] = rank++;
        tableName[id] = name;
    }
    std::vector<Order> order;
    order.reserve(rows.size());
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
        order.push_back(MakeOrder(rows[r], tableRank[rows[r].table], r));
    }
    // The packs by radix sort; only rows of equal packs need the whole comparison.
    SortByPack(order);
    const auto before = [&rows](const Order& a, const Order& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        if (!PackIsWholeKey(rows[a.row], rows[b.row])) {
            const int c = SortKeyText(rows[a.row]).compare(SortKeyText(rows[b.row]));
            if (c != 0) return c < 0;
        }
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.row < b.row;
    };
    for (auto first = order.begin(); first != order.end();) {
        auto last = first + 1;
        while (last != order.end() && last->high == first->high && last->low == first->low) ++last;
        if (last - first > 1) std::sort(first, last, before);
        first = last;
    }

    std::vector<std::size_t> columns;
    std::size_t headerUnits = 40;
    for (const std::string& l : s.languages) {
        columns.push_back(s.SlotOf(l));
        headerUnits += 1 + l.size();
    }

    CatalogueOutput out(sink);
    char* p = out.Reserve(2 * headerUnits);
    p = CatalogueOutput::Unit(p, 0xFEFF);
    p = CatalogueOutput::Widened(p, "sep=,\r\n");
    p = CatalogueOutput::Unit(p, 0xFEFF);
    p = CatalogueOutput::Widened(p, "Table,KeyHash,KeyName");
    for (const std::string& l : s.languages) {
        p = CatalogueOutput::Unit(p, u',');
        p = CatalogueOutput::Widened(p, l);
    }
    p = CatalogueOutput::Widened(p, "\r\n");
    out.Commit(p);

    // Each table's field and the comma after it, formatted once.
    std::vector<std::string> tableField(tableName.size());
    for (std::size_t t = 0; t < tableName.size(); ++t) {
        tableField[t].resize(CatalogueOutput::MaxFieldBytes(tableName[t].size()) + 2);
        char* end = out.Quoted(tableField[t].data(), tableName[t]);
        end = CatalogueOutput::Unit(end, u',');
        tableField[t].resize(static_cast<std::size_t>(end - tableField[t].data()));
    }

    // Every text measured and scanned first, in the order the rows were added: the keys of a
    // table lie together, and so do their texts.
    MeasureTexts(s.texts.data(), s.texts.data() + s.texts.size());
    // Then the rows in output order, which jumps between tables: each row's text references
    // are fetched from memory well ahead, and its texts' bytes, through those, a little ahead.
    constexpr std::size_t kRefsAhead = 16, kTextsAhead = 6;
    // Through a font table, or from another code page, each text is converted before its row is
    // written.
    const ByteUnits byteUnits = s.byteUnits ? *s.byteUnits : encoding::CodePage1252Units();
    const bool convert = s.letters || s.byteUnits;
    std::unique_ptr<Fonts> fonts;
    if (s.letters) {
        fonts = std::make_unique<Fonts>(
            Fonts{encoding::FontText(*s.letters, byteUnits),
                  encoding::FontText(*s.letters, encoding::SameValueUnits())});
    }
    std::vector<std::u16string> converted(columns.size());
    std::u16string scratch;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + kRefsAhead < order.size()) {
            const TextRef* ahead = &s.texts[order[i + kRefsAhead].row * slots];
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + slots - 1);
        }
        if (i + kTextsAhead < order.size()) {
            const TextRef* ahead = &s.texts[order[i + kTextsAhead].row * slots];
            for (std::size_t t = 0; t < slots; ++t) __builtin_prefetch(ahead[t].data);
        }
        const Row& row = rows[order[i].row];
        const TextRef* text = &s.texts[order[i].row * slots];
        std::size_t room = CatalogueOutput::MaxFieldBytes(row.name.size()) + 32;
        if (convert) {
            for (std::size_t c = 0; c < columns.size(); ++c) {
                ConvertText(text[columns[c]], byteUnits, fonts.get(), scratch, converted[c]);
                room += 2 + CatalogueOutput::MaxFieldBytes(converted[c].size());
            }
        } else {
            for (const std::size_t slot : columns) {
                room += 2 + CatalogueOutput::MaxFieldBytes(text[slot].size);
            }
        }
        const std::string& table = tableField[row.table];
        p = out.Reserve(room + table.size());
        std::memcpy(p, table.data(), table.size());
        p = CatalogueOutput::KeyHash(p + table.size(), row.hash);
        p = CatalogueOutput::Unit(p, u',');
        p = out.Quoted(p, row.name);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            p = CatalogueOutput::Unit(p, u',');
            const TextRef& t = text[columns[c]];
            if (convert) {
                p = CatalogueOutput::QuotedUnits(p, converted[c]);
            } else if (t.encoding == GxtTextEncoding::CodePage1252) {
                p = out.QuotedCodePage1252(p, std::string_view(t.data, t.size), t.scan);
            } else {
                p = CatalogueOutput::QuotedUtf16LE(p, std::string_view(t.data, t.size));
            }
        }
        p = CatalogueOutput::Unit(p, u'\r');
        p = CatalogueOutput::Unit(p, u'\n');
        out.Commit(p);
    }
    out.Flush();
    return result;
}

CatalogueText StreamKeyCatalogue(const std::vector<CatalogueFile>& files,
                                 const CatalogueSink& sink) {
    std::vector<std::string> languages;
    for (const CatalogueFile& f : files) languages.push_back(f.language);
    KeyCatalogueBuilder builder(languages);
    std::size_t largest = 0;
    for (const CatalogueFile& f : files) largest = std::max(largest, f.entries.size());
    builder.Reserve(largest);
    for (std::size_t i = 0; i < files.size(); ++i) {
        builder.BeginFile(i);
        for (const GxtEntryView& e : files[i].entries) builder.Add(e);
    }
    return builder.Write(sink);
}

CatalogueText FormatKeyCatalogue(const std::vector<CatalogueFile>& files) {
    std::string bytes;
    CatalogueText result =
        StreamKeyCatalogue(files, [&bytes](std::string_view piece) { bytes += piece; });
    result.bytes = std::move(bytes);
    return result;
}

}  // namespace glossmill::gxt
