#include "gxt/gxt_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "encoding/code_page_1252.h"
#include "game/key_hash.h"

namespace glossmill::gxt {
namespace {

// File positions computed from 32-bit fields: wide enough that no sum of two of them wraps.
using Position = std::int64_t;

constexpr std::string_view kMain = "MAIN";

Position Size(std::string_view b) {
    return static_cast<Position>(b.size());
}

// True when the n bytes at `at` lie inside the file.
bool Has(std::string_view b, Position at, Position n) {
    return at >= 0 && n >= 0 && at <= Size(b) && n <= Size(b) - at;
}

// A little-endian 32-bit field; the caller has checked that its four bytes are there.
std::uint32_t Le32(std::string_view b, Position at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t LeInt32(std::string_view b, Position at) {
    return static_cast<std::int32_t>(Le32(b, at));
}

// An 8-byte name field: the name ends at the first zero byte or fills all 8 bytes.
std::string_view NameField(std::string_view b, Position at) {
    const std::string_view field = b.substr(static_cast<std::size_t>(at), 8);
    const std::size_t zero = field.find('\0');
    return zero == std::string_view::npos ? field : field.substr(0, zero);
}

// A TKEY block and the TDAT block that follows it.
struct Block {
    Position keys = 0;           // first key entry
    std::size_t count = 0;       // key entries wholly inside the file (and within the budget)
    Position data = 0;           // first byte of the text data
    std::uint32_t dataSize = 0;  // T; 0 when its field lies outside the file
};

// The block whose TKEY tag is at `start`. The TDAT header is taken right after the last whole
// key entry the size field declares, even when that lies past the end of the file. At most
// `budget` key entries are taken (see ScanContext).
Block LocateBlock(std::string_view b, Position start, Position entrySize, std::size_t budget) {
    Block block;
    if (!Has(b, start, 8)) return block;
    const Position declared = Le32(b, start + 4) / entrySize;
    block.keys = start + 8;
    const Position room = (Size(b) - block.keys) / entrySize;
    block.count =
        static_cast<std::size_t>(std::min({declared, room, static_cast<Position>(budget)}));
    const Position tdat = block.keys + declared * entrySize;
    block.data = tdat + 8;
    if (Has(b, tdat, 8)) block.dataSize = Le32(b, tdat + 4);
    return block;
}

// Shared state of one file's scan. A well-formed file holds at most one key per 8 bytes; a
// directory whose entries point again and again at the same block would otherwise multiply the
// keys without bound, so no file yields more keys than that.
struct ScanContext {
    std::string_view bytes;
    GxtEntrySink* out;  // none: the keys are only counted
    GxtScan mode;
    std::size_t budget;
    std::size_t counted = 0;
    std::vector<std::uint64_t> order, scratch;  // reused between tables
};

// Sorts items whose upper 32 bits are the key: least significant digit first, 11 bits at a
// time, over the keys' range only; stable, so equal keys keep their order.
void RadixSort(std::vector<std::uint64_t>& items, std::vector<std::uint64_t>& scratch) {
    std::uint32_t low = 0xFFFFFFFFu, high = 0;
    for (const std::uint64_t item : items) {
        low = std::min(low, static_cast<std::uint32_t>(item >> 32));
        high = std::max(high, static_cast<std::uint32_t>(item >> 32));
    }
    scratch.resize(items.size());
    const std::uint32_t range = high - low;
    for (unsigned shift = 0; shift < 32 && (range >> shift) != 0; shift += 11) {
        std::array<std::uint32_t, 2048> count{};
        auto digit = [low, shift](std::uint64_t item) {
            return ((static_cast<std::uint32_t>(item >> 32) - low) >> shift) & 2047u;
        };
        for (const std::uint64_t item : items) ++count[digit(item)];
        std::uint32_t sum = 0;
        for (std::uint32_t& n : count) sum += std::exchange(n, sum);
        for (const std::uint64_t item : items) scratch[count[digit(item)]++] = item;
        items.swap(scratch);
    }
}

// Orders the block's key entries by their text offsets (as int32), ties by position. Each item
// holds the offset (sign bit flipped, so unsigned order is signed order) above the index.
void SortByOffset(ScanContext& c, const Block& block, Position entrySize) {
    c.order.clear();
    c.order.reserve(block.count);
    bool sorted = true;
    for (std::size_t i = 0; i < block.count; ++i) {
        const std::uint32_t offset =
            Le32(c.bytes, block.keys + static_cast<Position>(i) * entrySize);
        const std::uint64_t item = static_cast<std::uint64_t>(offset ^ 0x80000000u) << 32 | i;
        if (!c.order.empty() && item < c.order.back()) sorted = false;
        c.order.push_back(item);
    }
    if (sorted) return;
    if (c.order.size() < 256) {
        std::sort(c.order.begin(), c.order.end());
    } else {
        RadixSort(c.order, c.scratch);
    }
}

std::size_t IndexOf(std::uint64_t item) {
    return static_cast<std::size_t>(item & 0xFFFFFFFFu);
}
Position OffsetOf(std::uint64_t item) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(item >> 32) ^ 0x80000000u);
}

// A 16-bit text: the extent [data + offset, data + end), cut to the file, up to its first zero
// unit, else all of its whole units. A negative offset or extent gives an empty text.
std::string_view WideText(std::string_view b, Position data, Position offset, Position end) {
    if (offset < 0 || end <= offset) return {};
    const Position from = data + offset;
    if (from >= Size(b)) return {};
    const Position length = std::min(data + end, Size(b)) - from;
    const char* p = b.data() + from;
    const std::size_t units = static_cast<std::size_t>(length / 2);
    for (std::size_t u = 0; u < units; ++u) {
        if (p[2 * u] == 0 && p[2 * u + 1] == 0) return std::string_view(p, 2 * u);
    }
    return std::string_view(p, 2 * units);
}

// An 8-bit text: from data + offset up to a zero byte or the end of the file; with `toEnd`, the
// rest of the file, the zero byte left to be found later. Each text is found on its own, so one
// that cannot be read (a negative offset, or one past the end) leaves the others whole.
std::string_view NarrowText(std::string_view b, Position data, Position offset, bool toEnd) {
    if (offset < 0) return {};
    const Position from = data + offset;
    if (from >= Size(b)) return {};
    const std::string_view rest = b.substr(static_cast<std::size_t>(from));
    return toEnd ? rest : rest.substr(0, rest.find('\0'));
}

// A TKEY block of 12-byte entries (int32 text offset, char[8] name) with UTF-16LE texts; each
// text's extent runs to the next offset in ascending order, the last one's to T.
void ScanWideBlock(ScanContext& c, Position start, std::string_view table) {
    const Block block = LocateBlock(c.bytes, start, 12, c.budget);
    c.budget -= block.count;
    c.counted += block.count;
    if (!c.out) return;
    SortByOffset(c, block, 12);
    for (std::size_t p = 0; p < c.order.size(); ++p) {
        const Position record = block.keys + static_cast<Position>(IndexOf(c.order[p])) * 12;
        const Position end = p + 1 < c.order.size() ? OffsetOf(c.order[p + 1]) : block.dataSize;
        GxtEntryView view;
        view.table = table;
        view.keyName = NameField(c.bytes, record + 4);
        view.keyHash = GxtKeyHash(view.keyName);
        view.textOffset = static_cast<std::int32_t>(OffsetOf(c.order[p]));
        view.text = WideText(c.bytes, block.data, view.textOffset, end);
        view.encoding = GxtTextEncoding::Utf16LE;
        c.out->Add(view);
    }
}

// A TKEY block of 8-byte entries (int32 text offset, uint32 key hash) with zero-ended code page
// 1252 texts. T is not used: a text runs to its zero byte.
void ScanNarrowBlock(ScanContext& c, Position start, std::string_view table) {
    const Block block = LocateBlock(c.bytes, start, 8, c.budget);
    c.budget -= block.count;
    c.counted += block.count;
    if (!c.out) return;
    const bool fast = c.mode == GxtScan::Fast;
    if (fast) {
        c.order.resize(block.count);
        for (std::size_t i = 0; i < block.count; ++i) c.order[i] = i;
    } else {
        SortByOffset(c, block, 8);
    }
    for (const std::uint64_t item : c.order) {
        const Position record = block.keys + static_cast<Position>(IndexOf(item)) * 8;
        GxtEntryView view;
        view.table = table;
        view.keyHash = Le32(c.bytes, record + 4);
        view.textOffset = LeInt32(c.bytes, record);
        view.text = NarrowText(c.bytes, block.data, view.textOffset, fast);
        view.encoding = fast ? GxtTextEncoding::CodePage1252ToZero : GxtTextEncoding::CodePage1252;
        c.out->Add(view);
    }
}

// A table directory (uint32 size, then 12-byte entries: char[8] name, int32 offset) whose size
// field is at `sizeAt`. The block of the table named exactly "MAIN" starts at its offset, every
// other table's 8 bytes later (past a copy of its name).
void ScanDirectory(ScanContext& c, Position sizeAt, bool wide) {
    if (!Has(c.bytes, sizeAt, 4)) return;
    const Position first = sizeAt + 4;
    const Position count =
        std::min<Position>(Le32(c.bytes, sizeAt) / 12, (Size(c.bytes) - first) / 12);
    for (Position t = 0; t < count && c.budget > 0; ++t) {
        const Position entry = first + t * 12;
        const std::string_view name = NameField(c.bytes, entry);
        const Position start =
            static_cast<Position>(LeInt32(c.bytes, entry + 8)) + (name == kMain ? 0 : 8);
        if (wide)
            ScanWideBlock(c, start, name);
        else
            ScanNarrowBlock(c, start, name);
    }
}

void Walk(ScanContext& c, GxtLayout layout) {
    switch (layout) {
        case GxtLayout::KeyBlock:
            ScanWideBlock(c, 0, kMain);
            break;
        case GxtLayout::Table:
            ScanDirectory(c, 4, true);
            break;
        case GxtLayout::HashedTable:
            ScanDirectory(c, 8, false);
            break;
        case GxtLayout::Unknown:
            break;
    }
}

class AppendTo final : public GxtEntrySink {
public:
    explicit AppendTo(std::vector<GxtEntryView>& out) : out_(out) {}
    void Add(const GxtEntryView& entry) override { out_.push_back(entry); }

private:
    std::vector<GxtEntryView>& out_;
};

// Walks the file once to count its keys, then again to append them, so that the list grows
// once by exactly what the file holds.
void Scan(std::string_view bytes, std::vector<GxtEntryView>& out, GxtLayout layout, GxtScan mode) {
    ScanContext count{bytes, nullptr, mode, bytes.size() / 8, 0, {}, {}};
    Walk(count, layout);
    out.reserve(out.size() + count.counted);
    AppendTo sink(out);
    ScanContext read{bytes, &sink, mode, bytes.size() / 8, 0, {}, {}};
    Walk(read, layout);
}

}  // namespace

GxtLayout RecogniseGxtLayout(std::string_view bytes) {
    if (bytes.size() < 4) return GxtLayout::Unknown;
    const std::string_view head = bytes.substr(0, 4);
    if (head == "TKEY") return GxtLayout::KeyBlock;
    if (head == "TABL") return GxtLayout::Table;
    if (bytes.size() >= 8 && bytes.substr(4, 4) == "TABL") return GxtLayout::HashedTable;
    return GxtLayout::Unknown;
}

void ScanKeyBlockLayout(std::string_view bytes, std::vector<GxtEntryView>& out) {
    Scan(bytes, out, GxtLayout::KeyBlock, GxtScan::Ordered);
}
void ScanTableLayout(std::string_view bytes, std::vector<GxtEntryView>& out) {
    Scan(bytes, out, GxtLayout::Table, GxtScan::Ordered);
}
void ScanHashedTableLayout(std::string_view bytes, std::vector<GxtEntryView>& out) {
    Scan(bytes, out, GxtLayout::HashedTable, GxtScan::Ordered);
}

bool ScanGxtBytes(std::string_view bytes, std::vector<GxtEntryView>& out, GxtScan mode) {
    const GxtLayout layout = RecogniseGxtLayout(bytes);
    if (layout == GxtLayout::Unknown) return false;
    Scan(bytes, out, layout, mode);
    return true;
}

std::size_t CountGxtKeys(std::string_view bytes) {
    ScanContext count{bytes, nullptr, GxtScan::Ordered, bytes.size() / 8, 0, {}, {}};
    Walk(count, RecogniseGxtLayout(bytes));
    return count.counted;
}

bool ScanGxtBytes(std::string_view bytes, GxtEntrySink& sink, GxtScan mode) {
    const GxtLayout layout = RecogniseGxtLayout(bytes);
    if (layout == GxtLayout::Unknown) return false;
    ScanContext c{bytes, &sink, mode, bytes.size() / 8, 0, {}, {}};
    Walk(c, layout);
    return true;
}

std::string_view MeasuredText(std::string_view text, GxtTextEncoding& encoding) {
    if (encoding != GxtTextEncoding::CodePage1252ToZero) return text;
    encoding = GxtTextEncoding::CodePage1252;
    return text.substr(0, text.find('\0'));
}

std::u16string DecodeGxtText(std::string_view text, GxtTextEncoding encoding) {
    text = MeasuredText(text, encoding);
    if (encoding == GxtTextEncoding::CodePage1252) return encoding::DecodeCodePage1252(text);
    std::u16string units(text.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(text[2 * i]) |
                                         static_cast<unsigned char>(text[2 * i + 1]) << 8);
    }
    return units;
}

GxtEntry ToGxtEntry(const GxtEntryView& view) {
    return GxtEntry{std::string(view.table), std::string(view.keyName), FormatKeyHash(view.keyHash),
                    DecodeGxtText(view.text, view.encoding)};
}

bool ReadGxtBytes(std::string_view bytes, std::vector<GxtEntry>& entries) {
    std::vector<GxtEntryView> views;
    if (!ScanGxtBytes(bytes, views)) return false;
    entries.reserve(entries.size() + views.size());
    for (const GxtEntryView& v : views) entries.push_back(ToGxtEntry(v));
    return true;
}

std::uint32_t GxtKeyHash(std::string_view name) {
    return ~host::SanAndreasKeyHash(name);
}

std::string FormatKeyHash(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x00000000";
    for (int i = 9; i >= 2; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return text;
}

}  // namespace glossmill::gxt
