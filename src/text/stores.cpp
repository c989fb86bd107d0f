#include "text/stores.h"

#include <bit>
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "encoding/letter_case.h"
#include "game/games.h"
#include "text/game_encoding.h"
#include "text/kept_texts.h"

namespace glossmill::text {
namespace {

struct CleoEntry {
    std::string key;
    std::u16string wide;  // the entry's own 16-bit copy, ended by a second 0; empty when kept
    std::string bytes;    // San Andreas: its own copy in the game's encoding; empty when kept
    const char16_t* wideText = nullptr;  // what the lookup hands the game
    const char* byteText = nullptr;      // San Andreas
};

// Texts longer than this in the game's encoding, terminator included, are cut.
constexpr std::size_t kByteTextCapacity = 512;

std::string ConvertedForGame(std::u16string_view text) {
    char converted[kByteTextCapacity];
    return std::string(converted, EncodeGameTextInto(text, converted, sizeof converted));
}

// Two keys match when they are equal over their first 8 characters, up to their terminators,
// with A-Z taken as a-z (the runtime's case-insensitive bounded compare in the "C" locale). That
// is equality of this folded form: up to 8 bytes, lower-cased, 0 after the key, packed into one
// number.
std::uint64_t FoldedKey(const char* key, std::size_t length) {
    std::uint64_t folded = 0;
    for (std::size_t i = 0; i < 8 && i < length && key[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(encoding::AsciiLower(key[i]));
        folded |= std::uint64_t{c} << (8 * i);
    }
    return folded;
}

std::size_t SlotOf(std::uint64_t folded, unsigned shift) {
    // splitmix64's finaliser: every byte of the key reaches the top bits used as the slot.
    folded ^= folded >> 30;
    folded *= 0xBF58476D1CE4E5B9ull;
    folded ^= folded >> 27;
    folded *= 0x94D049BB133111EBull;
    folded ^= folded >> 31;
    return static_cast<std::size_t>(folded >> shift);
}

// The list in append order (a deque: texts handed out stay in place while entries are appended),
// and an open-addressing index from folded key to the first entry appended with it. A lookup
// thus finds what the walk from the first entry would find, at a cost that does not grow with
// the list.
class CleoList {
public:
    // Appends the entries in order, their texts made ready for the game (see stores.h).
    void Append(std::span<sources::CleoTextEntry> in) {
        const bool bytes = host::ActiveGame().textsAreBytes;
        const bool keep = KeepsShownTexts();
        std::vector<std::string> converted;
        if (bytes) {
            converted.reserve(in.size());
            for (const sources::CleoTextEntry& e : in)
                converted.push_back(ConvertedForGame(e.text));
        }
        std::vector<GameAddress> kept;
        if (keep) {
            kept.resize(in.size());
            bool placed;
            if (bytes) {
                const std::vector<std::string_view> views(converted.begin(), converted.end());
                placed = KeepTexts(std::span<const std::string_view>(views), kept).has_value();
            } else {
                std::vector<std::u16string_view> views;
                views.reserve(in.size());
                for (const sources::CleoTextEntry& e : in) views.push_back(e.text);
                placed = KeepTexts(std::span<const std::u16string_view>(views), kept).has_value();
            }
            if (!placed) return;  // nothing the game could be given may be freed: left out
        }
        for (std::size_t i = 0; i < in.size(); ++i) {
            CleoEntry& entry = entries_.emplace_back();
            entry.key = in[i].key;
            if (keep && !bytes) {
                entry.wideText = host::GamePtr<const char16_t>(kept[i]);
            } else {
                // A second 0 after the terminator, as the text blocks have (III and Vice City
                // read one unit past a text that ends with a token).
                entry.wide = std::move(in[i].text);
                entry.wide.push_back(u'\0');
                entry.wideText = entry.wide.c_str();
            }
            if (bytes && keep) {
                entry.byteText = host::GamePtr<const char>(kept[i]);
            } else if (bytes) {
                entry.bytes = std::move(converted[i]);
                entry.byteText = entry.bytes.c_str();
            }
            if ((used_ + 1) * 4 > slots_.size()) Grow();
            Insert(FoldedKey(entry.key.data(), entry.key.size()),
                   static_cast<std::uint32_t>(entries_.size() - 1));
        }
    }

    const CleoEntry* Find(const char* key) const {
        if (used_ == 0) return nullptr;
        const std::uint64_t folded = FoldedKey(key, 8);
        for (std::size_t s = SlotOf(folded, shift_);; s = (s + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[s];
            if (slot.entry == kEmpty) return nullptr;
            if (slot.folded == folded) return &entries_[slot.entry];
        }
    }

    void Clear() {
        entries_.clear();
        slots_ = {};
        used_ = 0;
        shift_ = 64;
    }

    std::size_t Size() const { return entries_.size(); }
    std::string_view Key(std::size_t index) const { return entries_[index].key; }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        std::uint64_t folded = 0;
        std::uint32_t entry = kEmpty;
    };

    // Keeps the first entry of a key: a later one with the same folded key is never reached.
    void Insert(std::uint64_t folded, std::uint32_t entry) {
        for (std::size_t s = SlotOf(folded, shift_);; s = (s + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[s];
            if (slot.entry == kEmpty) {
                slot = {folded, entry};
                ++used_;
                return;
            }
            if (slot.folded == folded) return;
        }
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t size = old.empty() ? 16 : old.size() * 2;
        slots_.assign(size, Slot{});
        shift_ = 64 - static_cast<unsigned>(std::countr_zero(size));
        used_ = 0;
        for (const Slot& slot : old) {
            if (slot.entry != kEmpty) Insert(slot.folded, slot.entry);
        }
    }

    std::deque<CleoEntry> entries_;
    // A power of two in size and at most a quarter used: most keys that are not in the list meet
    // an empty slot at once, so a lookup of a table key pays little for a long CLEO list.
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    unsigned shift_ = 64;
};

CleoList& TheCleoList() {
    static CleoList list;
    return list;
}

}  // namespace

sources::TextRows& CustomTextRows() {
    static sources::TextRows rows;
    return rows;
}

void AppendCleoText(std::string_view key, std::u16string text) {
    sources::CleoTextEntry entry{std::string(key), std::move(text)};
    TheCleoList().Append(std::span<sources::CleoTextEntry>(&entry, 1));
}

void AppendCleoTexts(std::span<sources::CleoTextEntry> entries) {
    TheCleoList().Append(entries);
}

const char16_t* FindCleoText(const char* key) {
    const CleoEntry* entry = key ? TheCleoList().Find(key) : nullptr;
    return entry ? entry->wideText : nullptr;
}

const char* FindCleoTextBytes(const char* key) {
    const CleoEntry* entry = key ? TheCleoList().Find(key) : nullptr;
    return entry ? entry->byteText : nullptr;
}

void ClearCleoTexts() {
    TheCleoList().Clear();
}

std::size_t CleoTextCount() {
    return TheCleoList().Size();
}

std::string_view CleoTextKey(std::size_t index) {
    return TheCleoList().Key(index);
}

}  // namespace glossmill::text
