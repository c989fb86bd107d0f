/*
 * Gathers the keys of the game's own GXT files and checks a custom-text CSV file's keys against
 * them. ReadGameTextKeys fills GameTextKeys from the first text folder that holds .gxt files.
 * CompareWithGameKeys then reports the game keys that neither a CSV row of their table nor any
 * CLEO key answers, and the CSV keys that no GXT file has. CsvRowsByKey indexes the CSV rows by
 * the same match form, so that a CLEO entry can name the rows it hides. In III and Vice City keys
 * match on their first 8 bytes with A-Z folded; in San Andreas they match on key hashes.
 */
#include "game_keys_check.h"

#include <set>
#include <unordered_map>
#include <unordered_set>

#include "commands.h"
#include "encoding/letter_case.h"
#include "encoding/utf8.h"
#include "game/code_patch.h"
#include "gxt/catalogue.h"
#include "gxt/gxt_reader.h"
#include "platform/folder_listing.h"

namespace glossmill::tool {
namespace {

// Keys named in a message before the rest are counted.
constexpr std::size_t kKeysNamed = 5;
// Tables named one line each before the rest are counted.
constexpr std::size_t kTablesNamed = 8;

// A key as the lookup compares it with the CLEO keys (III, Vice City): its first 8 bytes, A-Z as
// a-z. San Andreas compares key hashes, which ignore letter case already.
std::string CleoMatchForm(host::Game game, const std::string& kept) {
    // In San Andreas `kept` is already the hash text, so it is returned unchanged.
    if (game == host::Game::SA) return kept;
    std::string out = kept.substr(0, 8);
    for (char& c : out) c = encoding::AsciiLower(c);
    return out;
}

std::string CleoMatchFormOfCleoKey(host::Game game, const std::string& key) {
    if (game == host::Game::SA) {
        // A San Andreas CLEO key is widened byte for byte and passed through KeptKey, so that it
        // is compared in the same form as the GXT and CSV keys.
        return KeptKey(game, std::u16string(key.begin(), key.end()));
    }
    return CleoMatchForm(game, key);
}

std::string Listed(const std::vector<std::string>& keys) {
    std::string out;
    // For example, with 7 keys this gives "A, B, C, D, E and 2 more".
    for (std::size_t i = 0; i < keys.size() && i < kKeysNamed; ++i) {
        out += (i ? ", " : "") + keys[i];
    }
    if (keys.size() > kKeysNamed)
        out += " and " + WithThousands(keys.size() - kKeysNamed) + " more";
    return out;
}

}  // namespace

bool ReadGameTextKeys(const host::GameDescription& game, GameTextKeys& keys) {
    for (const char* name : game.gxtFolders) {
        if (!name) continue;
        const char* joined = host::GameRelativePath(name);
        if (!joined) continue;
        const std::string folder = joined;
        const std::vector<std::string> files = host::ListFilesWithExtension(folder.c_str(), ".gxt");
        // A folder without .gxt files is passed over, but the first one that has any is the only
        // folder read: if none of its files parse, the result is false while keys.folder is
        // already set.
        if (files.empty()) continue;
        keys.folder = folder;
        // One set per table, so each key is listed once per table, in the order it is first met
        // across the files.
        std::map<std::string, std::unordered_set<std::string>> seen;
        // The original texts: from the american file, else the english one.
        int originalRank = 0;
        for (const std::string& file : files) {
            std::vector<gxt::GxtEntry> entries;
            if (!gxt::ReadGxtFile((folder + "\\" + file).c_str(), entries)) continue;
            ++keys.files;
            const std::string language = gxt::LanguageNameOf(file);
            // A file supplies the original texts only when its rank beats the best so far. An
            // english file read before an american one is replaced by it, one read after is
            // ignored, and with neither, no originals are kept.
            const int rank = language == "american" ? 2 : language == "english" ? 1 : 0;
            const bool originals = rank > originalRank;
            if (originals) {
                originalRank = rank;
                keys.originals.clear();
            }
            for (gxt::GxtEntry& entry : entries) {
                const std::string kept =
                    game.game == host::Game::SA ? entry.KeyHash : entry.KeyName.substr(0, 8);
                if (seen[entry.Table].insert(kept).second) {
                    keys.tables[entry.Table].push_back(kept);
                }
                if (originals) {
                    // emplace keeps the first text of a key that appears twice in the same file.
                    keys.originals.emplace(OriginalTextKey(entry.Table, kept),
                                           std::move(entry.Text));
                }
            }
        }
        return keys.files > 0;
    }
    return false;
}

std::vector<CheckProblem> CompareWithGameKeys(const GameTextKeys& game, const CsvCheckResult& csv,
                                              const std::vector<CleoKey>& cleo, host::Game which) {
    std::vector<CheckProblem> problems;
    std::map<std::string, std::unordered_set<std::string>> rows;
    for (const CsvKey& key : csv.keys) rows[encoding::EncodeUtf8(key.table)].insert(key.kept);
    std::unordered_set<std::string> answered;
    for (const CleoKey& key : cleo) answered.insert(CleoMatchFormOfCleoKey(which, key.key));

    // The tables that lack keys: MAIN first (its texts are everywhere), then those that lack the
    // most.
    struct Lacking {
        const std::string* table;
        std::size_t keys;
        std::vector<std::string> missing;
    };
    std::vector<Lacking> lacking;
    for (const auto& [table, keys] : game.tables) {
        const auto have = rows.find(table);
        std::vector<std::string> missing;
        for (const std::string& key : keys) {
            // A game key counts as answered by a CSV row of the same table, or by a CLEO key of
            // the same match form in any table.
            if (have != rows.end() && have->second.count(key)) continue;
            if (answered.count(CleoMatchForm(which, key))) continue;
            missing.push_back(key);
        }
        if (!missing.empty()) lacking.push_back({&table, keys.size(), std::move(missing)});
    }
    // The sort is stable, so tables with equal counts keep the order in which game.tables lists
    // them.
    std::stable_sort(lacking.begin(), lacking.end(), [](const Lacking& a, const Lacking& b) {
        const bool mainA = *a.table == "MAIN", mainB = *b.table == "MAIN";
        if (mainA != mainB) return mainA;
        return a.missing.size() > b.missing.size();
    });
    std::size_t keysLacking = 0;
    for (std::size_t i = 0; i < lacking.size(); ++i) {
        const Lacking& l = lacking[i];
        // For example, with 10 lacking tables the first 8 get a line each, and the last 2 are
        // summed in a single closing line.
        if (i < kTablesNamed) {
            problems.push_back({0, true,
                                "table " + *l.table + " lacks " + WithThousands(l.missing.size()) +
                                    " of the " + WithThousands(l.keys) +
                                    " keys the game's GXT files have: " + Listed(l.missing) +
                                    " (the game shows these as KEY missing)"});
        } else {
            keysLacking += l.missing.size();
        }
    }
    if (lacking.size() > kTablesNamed) {
        problems.push_back({0, true,
                            WithThousands(lacking.size() - kTablesNamed) + " more tables lack " +
                                WithThousands(keysLacking) +
                                " of the game's keys (the game shows these as KEY missing)"});
    }

    std::map<std::string, std::unordered_set<std::string>> gameKeys;
    for (const auto& [table, keys] : game.tables) gameKeys[table].insert(keys.begin(), keys.end());
    std::vector<std::string> extra;
    for (const CsvKey& key : csv.keys) {
        const std::string table = encoding::EncodeUtf8(key.table);
        const auto in = gameKeys.find(table);
        // A CSV key is extra when its table is absent from the game's files or that table lacks
        // the key; CLEO keys play no part here.
        if (in == gameKeys.end() || !in->second.count(key.kept)) {
            extra.push_back(TableKey(table, key.shown, which));
        }
    }
    if (!extra.empty()) {
        problems.push_back(
            {0, false,
             WithThousands(extra.size()) +
                 (extra.size() == 1 ? " key of the file is" : " keys of the file are") +
                 " in none of the game's GXT files (a mod's scripts may ask for "
                 "them): " +
                 Listed(extra),
             true});
    }
    return problems;
}

CsvRowsByKey::CsvRowsByKey(const CsvCheckResult& csv, const std::string& csvFile, host::Game game)
    : csvFile_(csvFile), game_(game) {
    // Several rows, for example of different tables, can share a match form; equal_range below
    // then finds them all.
    for (const CsvKey& key : csv.keys) rows_.emplace(CleoMatchForm(game, key.kept), &key);
}

std::optional<std::string> CsvRowsByKey::OverrideNote(const std::string& key,
                                                      const std::string& shown) const {
    const auto [first, last] = rows_.equal_range(CleoMatchFormOfCleoKey(game_, key));
    std::string where;
    for (auto it = first; it != last; ++it) {
        where += (where.empty() ? "" : ", ") + std::string("line ") +
                 std::to_string(it->second->line) + " (" +
                 TableKey(encoding::EncodeUtf8(it->second->table), it->second->shown, game_) + ")";
    }
    // No CSV row shares the key's match form, so the entry hides nothing.
    if (where.empty()) return std::nullopt;
    return "key " + shown + " takes the place of " + ShownPath(csvFile_) + " " + where +
           ": the game shows this text";
}

}  // namespace glossmill::tool
