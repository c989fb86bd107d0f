// The texts of a generated San Andreas text folder, the size of the game's own: six languages of
// about 16,600 keys in 127 tables (5,430 in MAIN), for the benchmarks that write or compare
// catalogues of it. Each language's texts come from a random generator seeded per language, so
// that every benchmark sees the same texts.
#pragma once

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "gxt/gxt_reader.h"
#include "support/gxt_writer.h"

namespace glossmill::bench {

inline constexpr const char* kSaLanguages[] = {"american", "english", "french",
                                               "german",   "italian", "spanish"};
inline constexpr int kSaTables = 127;
inline constexpr int kSaMainKeys = 5430;
inline constexpr int kSaKeys = 16600;

// Words of a text; the other languages get their accented letters (code page 1252).
inline std::u16string MakeSaText(std::mt19937& random, int language) {
    static const char16_t* kWords[] = {u"the",   u"car",   u"mission", u"Grove",  u"Street",
                                       u"money", u"you",   u"respect", u"police", u"garage",
                                       u"chase", u"drive", u"wanted",  u"weapon", u"ammo"};
    static const char16_t* kAccented[] = {u"caf\u00E9", u"se\u00F1or", u"stra\u00DFe",
                                          u"citt\u00E0", u"\u00BFqu\u00E9?"};
    std::u16string text;
    const int words = 2 + static_cast<int>(random() % 10);  // about 35 characters on average
    for (int w = 0; w < words; ++w) {
        if (w) text += random() % 16 == 0 ? u", " : u" ";
        text += language > 1 && random() % 6 == 0 ? kAccented[random() % 5] : kWords[random() % 15];
    }
    if (random() % 40 == 0) text += u" \"quoted\"";
    if (random() % 8 == 0) text += u" ~k~~PED_FIREWEAPON~";
    return text;
}

// The tables of one language: MAIN and MIS001..MIS126, keys K00000 on with San Andreas's own
// hash (the CRC without the final inversion), each text from `random`.
inline std::vector<testing::GxtTable> MakeSaTables(int language) {
    std::vector<testing::GxtTable> tables(kSaTables);
    std::mt19937 random(1234u + static_cast<unsigned>(language));
    int key = 0;
    for (int t = 0; t < kSaTables; ++t) {
        char name[9];
        std::snprintf(name, sizeof name, t == 0 ? "MAIN" : "MIS%03d", t);
        tables[t].name = name;
        const int count = t == 0 ? kSaMainKeys : (kSaKeys - kSaMainKeys) / (kSaTables - 1);
        for (int k = 0; k < count; ++k, ++key) {
            char keyName[9];
            std::snprintf(keyName, sizeof keyName, "K%05d", key);
            tables[t].keys.push_back({keyName, u"", ~gxt::GxtKeyHash(keyName)});
        }
    }
    for (auto& t : tables) {
        for (auto& k : t.keys) k.text = MakeSaText(random, language);
    }
    return tables;
}

}  // namespace glossmill::bench
