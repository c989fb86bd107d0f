#include "sources/key_pairing.h"

#include <algorithm>
#include <unordered_map>

#include "encoding/utf8.h"
#include "game/key_hash.h"

namespace glossmill::sources {
namespace {

constexpr std::size_t kKeptKeyBytes = 8;

std::string Narrow(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text) out.push_back(static_cast<char>(u & 0xFF));
    return out;
}

// The identity of a key: its table's name in UTF-8, a zero byte, what the game keeps of the key.
// Short enough to need no memory of its own for the games' table names.
std::string Identity(std::u16string_view table, const std::string& kept) {
    std::string id = encoding::EncodeUtf8(table);
    id.push_back('\0');
    id += kept;
    return id;
}

}  // namespace

KeyOfRow KeyOfCells(const std::vector<std::u16string_view>& cells, host::Game game) {
    KeyOfRow key;
    if (!cells.empty()) key.table = cells[0];
    if (game == host::Game::SA) {
        if (cells.size() > 2 && !cells[2].empty()) {
            key.key = cells[2];
        } else if (cells.size() > 1) {
            key.key = cells[1];
        }
    } else if (cells.size() > 2) {
        key.key = cells[2];
    }
    return key;
}

std::uint32_t KeyHashOf(std::u16string_view key) {
    const auto written = host::ParseKeyHash(key);
    return written ? written->value : host::SanAndreasKeyHash(Narrow(key));
}

std::string KeptKeyOf(std::u16string_view key, host::Game game) {
    if (game == host::Game::SA) {
        const std::uint32_t hash = KeyHashOf(key);
        return std::string{static_cast<char>(hash >> 24), static_cast<char>(hash >> 16),
                           static_cast<char>(hash >> 8), static_cast<char>(hash)};
    }
    std::string kept = Narrow(key);
    const std::size_t zero = kept.find('\0');
    kept.resize(std::min({zero, kept.size(), kKeptKeyBytes}));
    return kept;
}

std::vector<KeyPair> PairKeys(const std::vector<KeyOfRow>& oldKeys,
                              const std::vector<KeyOfRow>& newKeys, host::Game game) {
    std::unordered_map<std::string, std::size_t> newByIdentity;
    // The kept key to the one new row that holds it, or kNone once two tables hold it.
    std::unordered_map<std::string, std::size_t> newByKey;
    newByIdentity.reserve(newKeys.size());
    newByKey.reserve(newKeys.size());
    for (std::size_t j = 0; j < newKeys.size(); ++j) {
        const std::string kept = KeptKeyOf(newKeys[j].key, game);
        std::string id = Identity(newKeys[j].table, kept);
        if (!newByIdentity.emplace(id, j).second) continue;  // the first row of a key counts
        auto [at, inserted] = newByKey.emplace(kept, j);
        if (!inserted) at->second = KeyPair::kNone;
    }
    std::unordered_map<std::string, bool> oldIdentities;
    std::vector<std::string> oldIds(oldKeys.size());
    std::vector<std::string> oldKept(oldKeys.size());
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
        oldKept[i] = KeptKeyOf(oldKeys[i].key, game);
        oldIds[i] = Identity(oldKeys[i].table, oldKept[i]);
        oldIdentities.emplace(oldIds[i], true);
    }
    std::vector<KeyPair> pairs;
    pairs.reserve(oldKeys.size() + newKeys.size() / 8);
    std::vector<bool> taken(newKeys.size(), false);
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
        KeyPair pair;
        pair.oldIndex = i;
        if (const auto at = newByIdentity.find(oldIds[i]); at != newByIdentity.end()) {
            pair.newIndex = at->second;
        } else if (const auto one = newByKey.find(oldKept[i]);
                   one != newByKey.end() && one->second != KeyPair::kNone) {
            // Moved: the key's one place in the new set, unless an old key of that identity
            // stays there.
            const KeyOfRow& there = newKeys[one->second];
            if (!oldIdentities.count(Identity(there.table, oldKept[i]))) {
                pair.newIndex = one->second;
                pair.moved = true;
            }
        }
        if (pair.newIndex != KeyPair::kNone) taken[pair.newIndex] = true;
        pairs.push_back(pair);
    }
    for (std::size_t j = 0; j < newKeys.size(); ++j) {
        if (taken[j]) continue;
        // A repeated row of a new key belongs to the key's first row.
        const auto at =
            newByIdentity.find(Identity(newKeys[j].table, KeptKeyOf(newKeys[j].key, game)));
        if (at->second != j) continue;
        KeyPair pair;
        pair.newIndex = j;
        pairs.push_back(pair);
    }
    return pairs;
}

}  // namespace glossmill::sources
