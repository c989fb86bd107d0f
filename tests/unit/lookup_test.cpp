// The text lookup of all three games against the stand-in game: CLEO texts, main and mission
// tables, the missing-key text and its buffers, large tables, and no allocation on any path.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/allocation_counter.h"
#include "text/game_encoding.h"
#include "text/replacements.h"
#include "text_stand_in.h"

namespace glossmill {
namespace {

using host::Game;
using host::GameAddress;
using testing::Row;
using testing::TextGame;
using text::TablePairId;

const Game kAllGames[] = {Game::III, Game::VC, Game::SA};

std::string Name(Game game) {
    return host::Describe(game).shortName;
}

// The lookup of the active game; San Andreas's bytes widened one by one for comparison.
std::u16string Lookup(const char* key) {
    if (!host::ActiveGame().textsAreBytes)
        return testing::Wide(text::GetTextReplacement(nullptr, key));
    std::u16string out;
    for (const char* p = text::GetTextReplacementSA(nullptr, key); *p; ++p) {
        out.push_back(static_cast<unsigned char>(*p));
    }
    return out;
}

// Offsets of the mission-loaded flag in each game's object.
GameAddress MissionFlag() {
    return TextGame::Manager() + (host::ActiveGame().textsAreBytes ? 0x23 : 0x22);
}
void SetMissionLoaded(bool loaded) {
    *host::GamePtr<std::uint8_t>(MissionFlag()) = loaded ? 1 : 0;
}

// The main and mission tables and the CLEO texts most cases use.
void Fill() {
    text::BuildKeyArray(testing::RowList{Row(u"INTRO1", u"main intro"),
                                         Row(u"SHARED", u"main shared"), Row(u"CASE", u"upper")},
                        TablePairId::Main);
    text::BuildKeyArray(
        testing::RowList{Row(u"MONLY", u"mission only"), Row(u"SHARED", u"mission shared")},
        TablePairId::Mission);
    SetMissionLoaded(true);
    text::AppendCleoText("INTRO1", u"cleo intro");
    text::AppendCleoText("CL", u"cleo only");
}

TEST(Lookup, WhereEachKeyIsFound) {
    struct Case {
        const char* key;
        std::u16string iii, vc, sa;
    };
    const Case cases[] = {
        {nullptr, u"NULL key", u"NULL key", u"NULL key"},
        {"intro1", u"cleo intro", u"cleo intro", u"cleo intro"},  // CLEO first, case ignored
        {"cl", u"cleo only", u"cleo only", u"cleo only"},
        {"SHARED", u"main shared", u"main shared", u"main shared"},  // main before mission
        {"MONLY", u"MONLY missing", u"mission only", u"mission only"},
        // Table keys: exact case in III and Vice City; San Andreas's hash ignores case.
        {"case", u"case missing", u"case missing", u"upper"},
        {"CASE", u"upper", u"upper", u"upper"},
        {"INTRO", u"INTRO missing", u"INTRO missing", u"INTRO missing"},
        {"", u" missing", u" missing", u" missing"},
    };
    for (Game game : kAllGames) {
        TextGame g(game);
        Fill();
        for (const Case& c : cases) {
            const std::u16string& want = game == Game::III ? c.iii : game == Game::VC ? c.vc : c.sa;
            EXPECT_EQ(Lookup(c.key), want) << Name(game) << " " << (c.key ? c.key : "null");
        }
    }
}

TEST(Lookup, MissionTableOnlyWhileLoaded) {
    for (Game game : {Game::VC, Game::SA}) {
        TextGame g(game);
        Fill();
        SetMissionLoaded(false);
        EXPECT_EQ(Lookup("MONLY"), u"MONLY missing") << Name(game);
        *host::GamePtr<std::uint8_t>(MissionFlag()) = 0x80;  // any value but 0 counts as loaded
        EXPECT_EQ(Lookup("MONLY"), u"mission only") << Name(game);
    }
}

// A main key array with count 0 or a null pointer is skipped without a search.
TEST(Lookup, EmptyMainTableIsSkipped) {
    for (Game game : kAllGames) {
        for (const bool nullPointer : {false, true}) {
            TextGame g(game);
            Fill();
            if (nullPointer)
                TextGame::Put32(TextGame::Manager(), 0);
            else
                *host::GamePtr<std::uint16_t>(TextGame::Manager() + 4) = 0;
            EXPECT_EQ(Lookup("SHARED"), game == Game::III ? u"SHARED missing" : u"mission shared")
                << Name(game);
            if (game != Game::III) {
                SetMissionLoaded(false);
                EXPECT_EQ(Lookup("SHARED"), u"SHARED missing");
            }
        }
    }
}

// San Andreas keys are hashed by the game's own function, in the tables and in the lookup alike
// (here one that differs from the usual CRC); a key written as its hash is taken as it is.
TEST(Lookup, SanAndreasKeysGoThroughTheGamesKeyHash) {
    TextGame g(Game::SA);
    const auto otherHash = [](const char* key) { return ~host::SanAndreasKeyHash(key); };
    host::PlaceStandInFunction(*host::KeyHashFunctionOfRunningRelease(),
                               {nullptr, nullptr, otherHash, nullptr, nullptr});
    char gameHash[16];
    std::snprintf(gameHash, sizeof gameHash, "0x%08X", otherHash("FEC_MSL"));
    const std::string hashKey = gameHash;
    text::BuildKeyArray(
        testing::RowList{
            Row(u"INTRO1", u"by name"), Row(u"0x0056529D", u"by the usual hash of FEP_STA"),
            Row(std::u16string(hashKey.begin(), hashKey.end()), u"by this game's hash of FEC_MSL")},
        TablePairId::Main);
    EXPECT_EQ(Lookup("intro1"), u"by name");
    EXPECT_EQ(Lookup("FEP_STA"), u"FEP_STA missing");
    EXPECT_EQ(Lookup("fec_msl"), u"by this game's hash of FEC_MSL");
}

// A found entry without a text gives the missing-key text; the mission table is not asked.
TEST(Lookup, FoundEntryWithoutTextIsMissing) {
    for (Game game : kAllGames) {
        TextGame g(game);
        Fill();
        const GameAddress array = TextGame::Get32(TextGame::Manager());
        if (game == Game::SA) {
            // The text block at 0 and the first entry at offset 0: the text's address is null.
            TextGame::Put32(TextGame::Manager() + 8, 0);
            for (GameAddress e = array; e < array + 24; e += 8) TextGame::Put32(e, 0);
        } else {
            for (GameAddress e = array; e < array + 36; e += 12) TextGame::Put32(e, 0);
        }
        EXPECT_EQ(Lookup("SHARED"), u"SHARED missing") << Name(game);
        EXPECT_EQ(Lookup("MONLY"), game == Game::III ? u"MONLY missing" : u"mission only");
    }
}

TEST(Lookup, TwoNamesWithOneKeyHashGiveOneText) {
    TextGame g(Game::SA);
    text::BuildKeyArray(testing::RowList{Row(u"0x0056529D", u"start")}, TablePairId::Main);
    EXPECT_EQ(Lookup("FEP_STA"), u"start");
    EXPECT_EQ(Lookup("fep_sta"), u"start");
}

TEST(Lookup, MissingTextBuffers) {
    for (Game game : kAllGames) {
        TextGame g(game);
        Fill();
        if (game == Game::SA) {
            const char* first = text::GetTextReplacementSA(nullptr, "INTRO");
            const char* second = text::GetTextReplacementSA(nullptr, "NOPE");
            EXPECT_EQ(first, second);
            EXPECT_STREQ(second, "NOPE missing");
            continue;
        }
        const char16_t* first = text::GetTextReplacement(nullptr, "INTRO");
        EXPECT_EQ(testing::Wide(first), u"INTRO missing");
        const char16_t* second = text::GetTextReplacement(nullptr, "NOPE");
        EXPECT_EQ(first, second) << "one buffer, overwritten";
        EXPECT_EQ(testing::Wide(second), u"NOPE missing");
        if (game == Game::III) {
            EXPECT_EQ(second, host::GamePtr<char16_t>(0x95CCB6)) << "III: the game's own buffer";
        } else {
            EXPECT_NE(second, host::GamePtr<char16_t>(0x95CCB6)) << "Vice City: the plug-in's";
        }
        // Each byte is widened as a signed 8-bit value.
        EXPECT_EQ(testing::Wide(text::GetTextReplacement(nullptr, "\xE9t\x7F")),
                  u"\xFFE9t\x7F missing");
    }
}

// Keys too long for the missing-text buffers: the message is cut at the buffer's end.
TEST(Lookup, LongKeysAreCutToTheMissingTextBuffer) {
    const std::string k16(16, 'K'), k17(17, 'K'), k23(23, 'S'), k40(40, 'S');
    for (Game game : kAllGames) {
        TextGame g(game);
        if (game == Game::SA) {
            EXPECT_EQ(std::string(text::GetTextReplacementSA(nullptr, k23.c_str())),
                      k23 + " missing");
            EXPECT_EQ(std::string(text::GetTextReplacementSA(nullptr, k40.c_str())),
                      std::string(31, 'S'));
            continue;
        }
        // III: the game's buffer; the 16-bit unit after its 25 characters stays the game's.
        char16_t* after = host::GamePtr<char16_t>(0x95CCB6) + 25;
        *after = 0x4242;
        EXPECT_EQ(testing::Wide(text::GetTextReplacement(nullptr, k16.c_str())),
                  std::u16string(16, u'K') + u" missing");
        const char16_t* cut = text::GetTextReplacement(nullptr, k17.c_str());
        EXPECT_EQ(testing::Wide(cut), std::u16string(17, u'K') + u" missin") << Name(game);
        EXPECT_EQ(*after, 0x4242);
    }
}

// A CLEO text longer than San Andreas's 512-byte buffer is cut after its last whole character.
TEST(Lookup, LongCleoTextIsCutAtACharacterBoundary) {
    using enum text::SanAndreasEncoding;
    struct Case {
        text::SanAndreasEncoding encoding;
        std::u16string text;
        std::size_t bytes;
    };
    const Case cases[] = {
        {Utf8, std::u16string(300, u'\u00e9'), 510},         // two bytes each: 255 whole characters
        {Utf8, u"a" + std::u16string(200, u'\u20ac'), 511},  // 1 + 170 * 3
        {Utf8, u"ab" + std::u16string(200, u'\u20ac'), 509},  // the 171st would end at 512
        {CodePage1252, std::u16string(600, u'\u00e9'), 511},
        {Utf8, std::u16string(511, u'x'), 511},  // fits exactly with its terminator
    };
    for (const Case& c : cases) {
        TextGame g(Game::SA);
        text::UseSanAndreasEncoding(c.encoding);
        text::AppendCleoText("LONG", c.text);
        const std::string got = text::GetTextReplacementSA(nullptr, "LONG");
        EXPECT_EQ(got.size(), c.bytes);
        if (c.encoding == Utf8) {
            EXPECT_EQ(got, text::ToGameEncoding(c.text).substr(0, c.bytes));
        }
    }
}

std::u16string KeyOf(unsigned i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%05u", i);
    return std::u16string(key, key + 6);
}

// Tables beyond the game's 16-bit search indices are searched whole.
TEST(Lookup, LargeTablesAreSearchedWhole) {
    for (Game game : kAllGames) {
        TextGame g(game);
        testing::RowList rows;
        for (unsigned i = 0; i < 40000; ++i) rows.push_back(Row(KeyOf(i), KeyOf(i) + u" text"));
        text::BuildKeyArray(rows, TablePairId::Main);
        for (unsigned i : {0u, 1u, 20000u, 32767u, 32768u, 39999u}) {
            const std::u16string key = KeyOf(i);
            EXPECT_EQ(Lookup(std::string(key.begin(), key.end()).c_str()), key + u" text")
                << Name(game) << " " << i;
        }
        EXPECT_EQ(Lookup("K40000"), u"K40000 missing");
        EXPECT_EQ(Lookup("A"), u"A missing");
        EXPECT_EQ(Lookup("Z"), u"Z missing");
    }
}

// The game's own search, with its 16-bit indices, over the raw key array: the entry it finds
// (nullptr when none). Up to 32,767 entries the lookup must find exactly that entry, duplicate
// keys included.
GameAddress GameSearch(const char* key) {
    const GameAddress array = TextGame::Get32(TextGame::Manager());
    const bool sa = host::ActiveGame().textsAreBytes;
    const std::int16_t count = static_cast<std::int16_t>(TextGame::Get32(TextGame::Manager() + 4));
    const std::uint32_t hash = host::SanAndreasKeyHash(key);
    std::int16_t lo = 0, hi = static_cast<std::int16_t>(count - 1);
    while (lo <= hi) {
        const std::int16_t mid = static_cast<std::int16_t>((lo + hi) / 2);
        const GameAddress entry = array + (sa ? 8u : 12u) * static_cast<std::uint16_t>(mid);
        int c;
        if (sa) {
            const std::uint32_t h = TextGame::Get32(entry + 4);
            c = hash == h ? 0 : hash > h ? 1 : -1;
        } else {
            c = std::strncmp(key, host::GamePtr<char>(entry + 4), 8);
        }
        // Every game's entry starts with its text's address (San Andreas's once the game's load
        // has turned the file's offset into it).
        if (c == 0) return TextGame::Get32(entry);
        if (c > 0)
            lo = static_cast<std::int16_t>(mid + 1);
        else
            hi = static_cast<std::int16_t>(mid - 1);
    }
    return 0;
}

TEST(Lookup, FindsWhatTheGamesSearchFindsAmongDuplicates) {
    for (Game game : kAllGames) {
        TextGame g(game);
        testing::RowList rows;
        for (unsigned i = 0; i < 32767; ++i) {
            rows.push_back(Row(KeyOf(i % 997), KeyOf(i)));  // each key about 33 times
        }
        text::BuildKeyArray(rows, TablePairId::Main);
        for (unsigned k = 0; k < 1000; ++k) {
            const std::u16string wide = KeyOf(k);
            const std::string key(wide.begin(), wide.end());
            const GameAddress want = GameSearch(key.c_str());
            const void* got =
                game == Game::SA
                    ? static_cast<const void*>(text::GetTextReplacementSA(nullptr, key.c_str()))
                    : static_cast<const void*>(text::GetTextReplacement(nullptr, key.c_str()));
            if (want == 0)
                EXPECT_GE(k, 997u) << Name(game);
            else
                EXPECT_EQ(host::HostToGame(got), want) << Name(game) << " " << key;
        }
    }
}

// The plug-in's own memory running out while a table is built: no exception reaches the game,
// the pair stays empty, and every lookup still answers.
TEST(Lookup, OutOfMemoryWhileBuildingLeavesThePairEmpty) {
    for (Game game : kAllGames) {
        TextGame g(game);
        const testing::RowList rows = {Row(u"A", u"a"), Row(u"B", u"b")};
        testing::FailAllocations(true);
        bool thrown = false;
        try {
            text::BuildKeyArray(rows, TablePairId::Main);
        } catch (...) {
            thrown = true;
        }
        testing::FailAllocations(false);
        EXPECT_FALSE(thrown) << Name(game);
        EXPECT_EQ(TextGame::Get32(TextGame::Manager()), 0u);
        EXPECT_EQ(TextGame::Get32(TextGame::Manager() + 8), 0u);
        EXPECT_EQ(Lookup("A"), u"A missing");
    }
}

TEST(Lookup, AllocatesNothing) {
    for (Game game : kAllGames) {
        TextGame g(game);
        Fill();
        text::AppendCleoText("LONG", std::u16string(600, u'\u00e9'));
        const char* keys[] = {nullptr,
                              "intro1",
                              "LONG",
                              "SHARED",
                              "MONLY",
                              "NOPE",
                              "A_KEY_FAR_TOO_LONG_FOR_ANY_BUFFER"};
        for (text::SanAndreasEncoding encoding :
             {text::SanAndreasEncoding::CodePage1252, text::SanAndreasEncoding::Utf8}) {
            text::UseSanAndreasEncoding(encoding);
            const unsigned long before = testing::AllocationCount();
            for (const char* key : keys) {
                if (game == Game::SA)
                    text::GetTextReplacementSA(nullptr, key);
                else
                    text::GetTextReplacement(nullptr, key);
            }
            EXPECT_EQ(testing::AllocationCount(), before) << Name(game);
        }
    }
}

}  // namespace
}  // namespace glossmill
