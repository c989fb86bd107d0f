// The text tables and the lookup inside the 32-bit game process: tables built with the engine
// allocator reached through the engine-global pointer (San Andreas hashing its keys with the
// game's function at its address), read back byte by byte as the game reads them, and the
// lookup entered at the game's own address with the game's calling convention.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/redirections.h"
#include "core/settings.h"
#include "game/code_patch.h"
#include "game/game_data.h"
#include "game/key_hash.h"
#include "game/release.h"
#include "platform/os.h"
#include "sim/sim_game.h"
#include "support/text_rows.h"
#include "text/game_encoding.h"
#include "text/key_array.h"
#include "text/replacements.h"
#include "text/stores.h"

namespace glossmill {
namespace {

using host::Game;
using host::GameAddress;
using testing::Row;
using text::TablePairId;

// Little-endian reads of game memory, one byte at a time.
std::uint32_t Bytes32(GameAddress at) {
    const unsigned char* b = host::GamePtr<unsigned char>(at);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}
std::uint16_t Bytes16(GameAddress at) {
    const unsigned char* b = host::GamePtr<unsigned char>(at);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}
std::string BytesAt(GameAddress at, std::size_t n) {
    return std::string(host::GamePtr<char>(at), n);
}
std::u16string WideAt(GameAddress at) {
    std::u16string out;
    for (GameAddress p = at; Bytes16(p) != 0; p += 2) out.push_back(Bytes16(p));
    return out;
}

class LookupSim : public ::testing::TestWithParam<Game> {
protected:
    void SetUp() override {
        sim::ResetGameProcess();
        host::SelectGame(GetParam());
        release_ = &sim::PlaceSupportedRelease(GetParam());
        core::Settings().Reset();
        text::UseSanAndreasEncoding(text::SanAndreasEncoding::CodePage1252);
        text::ClearCleoTexts();
        // The game's lookup now leads to the replacement, as the start-up leaves it.
        const core::Redirection lookup =
            core::RedirectionTable(GetParam(), sim::FunctionsOf(*release_))[0];
        host::RedirectJump(lookup.address, lookup.replacement, false);
        // The game's object starts with empty tables, as the game's static object does.
        manager_ = release_->textManager;
    }
    void TearDown() override { text::ClearCleoTexts(); }

    GameAddress Lookup() const { return release_->lookup; }
    bool Sa() const { return GetParam() == host::Game::SA; }

    // The game's call of its lookup: object pointer in ECX, the key on the stack.
    std::u16string GameLookup(const char* key) const {
        if (!Sa()) return std::u16string(sim::CallLookupWide(Lookup(), manager_, key));
        std::u16string out;
        for (const char* p = sim::CallLookupBytes(Lookup(), manager_, key); *p; ++p) {
            out.push_back(static_cast<unsigned char>(*p));
        }
        return out;
    }

    GameAddress manager_ = 0;
    const testing::ReleaseFacts* release_ = nullptr;
};

TEST_P(LookupSim, TablesAsTheGameReadsThemAndTheLookupAtTheGamesAddress) {
    const testing::RowList rows = {Row(u"ZED", u"z\u00e9"), Row(u"FEP_STA", u"Start"),
                                   Row(u"ABCDEFGHIJ", u"eight")};
    if (Sa()) std::memset(host::GamePtr<char>(manager_ + 6), 0xCC, 2);  // the game's half
    text::BuildKeyArray(rows, TablePairId::Main);
    const GameAddress array = Bytes32(manager_);
    const GameAddress block = Bytes32(manager_ + 8);
    sim::Engine& engine = sim::TheEngine();
    EXPECT_EQ(engine.allocations, 2u) << "both blocks from the engine allocator";
    EXPECT_EQ(engine.live, (std::set<GameAddress>{array, block}));

    if (!Sa()) {
        EXPECT_EQ(Bytes32(manager_ + 4), 3u);
        // Each text ends with two 0 units (the game reads one past a text ending in a token).
        EXPECT_EQ(Bytes32(manager_ + 12), 2u + 5u + 5u + 3u * 2);
        // 12-byte entries sorted by key, each pointing at its 16-bit text.
        const struct {
            std::string key;
            std::u16string text;
            GameAddress offset;  // in 16-bit characters
        } want[] = {{"ABCDEFGH", u"eight", 0},
                    {std::string("FEP_STA\0", 8), u"Start", 7},
                    {std::string("ZED\0\0\0\0\0", 8), u"z\u00e9", 14}};
        for (GameAddress i = 0; i < 3; ++i) {
            EXPECT_EQ(BytesAt(array + 12 * i + 4, 8), want[i].key);
            EXPECT_EQ(Bytes32(array + 12 * i), block + 2 * want[i].offset);
            EXPECT_EQ(WideAt(Bytes32(array + 12 * i)), want[i].text);
        }
        EXPECT_EQ(BytesAt(block + 14 * 2, 8), std::string("z\0\xE9\0\0\0\0\0", 8));
    } else {
        EXPECT_EQ(Bytes16(manager_ + 4), 3u);
        EXPECT_EQ(Bytes16(manager_ + 6), 0xCCCCu) << "the count's upper half stays the game's";
        EXPECT_EQ(Bytes32(manager_ + 12), 3u + 6u + 6u);
        EXPECT_EQ(engine.lastHint, 0x40000u);
        EXPECT_GT(sim::KeyHashCalls(), 0u) << "the keys are hashed by the game's own function";
        std::vector<std::pair<std::uint32_t, std::string>> want = {
            {host::SanAndreasKeyHash("ZED"), std::string("z\xE9", 2)},
            {0x0056529Du, "Start"},
            {host::SanAndreasKeyHash("ABCDEFGHIJ"), "eight"}};
        std::sort(want.begin(), want.end());
        std::uint32_t offset = 0;
        for (GameAddress i = 0; i < 3; ++i) {
            EXPECT_EQ(Bytes32(array + 8 * i), block + offset) << "the text's address";
            EXPECT_EQ(Bytes32(array + 8 * i + 4), want[i].first);
            EXPECT_EQ(BytesAt(block + offset, want[i].second.size() + 1),
                      want[i].second + std::string(1, '\0'));
            offset += static_cast<std::uint32_t>(want[i].second.size() + 1);
        }
    }

    const unsigned hashedByTheBuild = sim::KeyHashCalls();
    EXPECT_EQ(GameLookup("FEP_STA"), u"Start");
    EXPECT_EQ(GameLookup("ZED"), u"z\u00e9");
    EXPECT_EQ(GameLookup("ABCDEFGH"), Sa() ? u"ABCDEFGH missing" : u"eight");
    EXPECT_EQ(GameLookup("ABCDEFGHIJ"), u"eight");
    if (Sa()) {
        EXPECT_GT(sim::KeyHashCalls(), hashedByTheBuild) << "the lookup asks the game's function";
    }

    text::FreeTablePair(TablePairId::Main);
    EXPECT_EQ(engine.frees, 2u);
    EXPECT_TRUE(engine.live.empty());
    EXPECT_EQ(Bytes32(manager_), 0u);
    EXPECT_EQ(Bytes16(manager_ + 4), 0u);
    EXPECT_EQ(Bytes32(manager_ + 8), 0u);
    EXPECT_EQ(Bytes32(manager_ + 12), 0u);
    EXPECT_EQ(GameLookup("FEP_STA"), u"FEP_STA missing");
}

TEST_P(LookupSim, MissingTextBuffer) {
    if (!Sa()) {
        const char16_t* text = sim::CallLookupWide(Lookup(), manager_, "INTRO");
        EXPECT_EQ(std::u16string(text), u"INTRO missing");
        if (GetParam() == Game::III) {
            EXPECT_EQ(host::HostToGame(text), release_->missingText)
                << "III: the release's error-text buffer";
        }
        EXPECT_EQ(std::u16string(sim::CallLookupWide(Lookup(), manager_, nullptr)), u"NULL key");
        EXPECT_EQ(std::u16string(sim::CallLookupWide(Lookup(), manager_, "\xE9")),
                  u"\xFFE9 missing");
    } else {
        EXPECT_STREQ(sim::CallLookupBytes(Lookup(), manager_, "INTRO"), "INTRO missing");
        EXPECT_STREQ(sim::CallLookupBytes(Lookup(), manager_, nullptr), "NULL key");
    }
}

TEST_P(LookupSim, CleoAndMissionTextsThroughTheGamesCall) {
    text::BuildKeyArray(testing::RowList{Row(u"MAINKEY", u"main")}, TablePairId::Main);
    text::BuildKeyArray(testing::RowList{Row(u"MISSKEY", u"mission")}, TablePairId::Mission);
    if (GetParam() != Game::III) *host::GamePtr<std::uint8_t>(manager_ + (Sa() ? 0x23 : 0x22)) = 1;
    // The text load chooses the encoding before it lists the CLEO texts, which are converted then.
    text::UseSanAndreasEncoding(text::SanAndreasEncoding::Utf8);
    text::AppendCleoText("MAINKEY", u"cleo \u00e9");
    EXPECT_EQ(GameLookup("mainkey"), Sa() ? u"cleo \u00c3\u00a9" : u"cleo \u00e9");
    EXPECT_EQ(GameLookup("MISSKEY"), GetParam() == Game::III ? u"MISSKEY missing" : u"mission");
    text::FreeTablePair(TablePairId::Main);
    text::FreeTablePair(TablePairId::Mission);
    EXPECT_TRUE(sim::TheEngine().live.empty());
}

// The game keeps the pointer a lookup returned (a brief on screen): a CLEO text still reads the
// same after ten lookups of other CLEO texts, each of which has a place of its own.
TEST_P(LookupSim, CleoTextsStayInPlaceAcrossLookups) {
    for (int i = 0; i <= 10; ++i) {
        text::AppendCleoText("CK" + std::to_string(i),
                             u"cleo text number " + std::u16string(i + 1, u'x'));
    }
    const auto lookup = [&](const std::string& key) -> const void* {
        if (Sa()) return sim::CallLookupBytes(Lookup(), manager_, key.c_str());
        return sim::CallLookupWide(Lookup(), manager_, key.c_str());
    };
    const void* first = lookup("CK0");
    const std::u16string firstText = GameLookup("CK0");
    EXPECT_EQ(firstText, u"cleo text number x");
    std::set<const void*> places{first};
    for (int i = 1; i <= 10; ++i) places.insert(lookup("CK" + std::to_string(i)));
    EXPECT_EQ(places.size(), 11u);
    EXPECT_EQ(lookup("CK0"), first);
    std::u16string now;
    if (Sa()) {
        for (const char* p = static_cast<const char*>(first); *p; ++p)
            now.push_back(static_cast<unsigned char>(*p));
    } else {
        now = static_cast<const char16_t*>(first);
    }
    EXPECT_EQ(now, firstText);
}

TEST_P(LookupSim, WithoutEngineTheOwnAllocationServes) {
    sim::RemoveEngine();
    text::BuildKeyArray(testing::RowList{Row(u"KEY", u"text")}, TablePairId::Main);
    EXPECT_EQ(sim::TheEngine().allocations, 0u);
    EXPECT_EQ(GameLookup("KEY"), u"text");
    sim::InstallEngine();  // the engine appears later: the own blocks are still freed own
    text::FreeTablePair(TablePairId::Main);
    EXPECT_EQ(sim::TheEngine().frees, 0u);
    EXPECT_EQ(Bytes32(manager_), 0u);
}

TEST_P(LookupSim, FailingEngineLeavesTheTableEmpty) {
    sim::TheEngine().failAllocations = true;
    text::BuildKeyArray(testing::RowList{Row(u"KEY", u"text")}, TablePairId::Main);
    EXPECT_EQ(Bytes32(manager_), 0u);
    EXPECT_EQ(Bytes32(manager_ + 8), 0u);
    EXPECT_EQ(GameLookup("KEY"), u"KEY missing");
}

INSTANTIATE_TEST_SUITE_P(AllGames, LookupSim, ::testing::Values(Game::III, Game::VC, Game::SA),
                         [](const auto& info) {
                             return std::string(host::Describe(info.param).shortName);
                         });

}  // namespace
}  // namespace glossmill

namespace glossmill {
namespace {

// Each III release keeps its text manager object, error-text buffer and engine-global pointer at
// addresses of its own.
class LookupSimIIIRelease : public ::testing::TestWithParam<int> {};

TEST_P(LookupSimIIIRelease, TablesAndMissingTextAtTheReleasesAddresses) {
    sim::ResetGameProcess();
    host::SelectGame(host::Game::III);
    const testing::ReleaseFacts& release = sim::PlaceRelease(host::Game::III, GetParam());
    text::ClearCleoTexts();
    host::RedirectJump(release.lookup, reinterpret_cast<const void*>(&text::GetTextReplacement),
                       false);

    text::BuildKeyArray(testing::RowList{Row(u"KEY", u"text")}, TablePairId::Main);
    EXPECT_EQ(Bytes32(release.textManager + 4), 1u);
    EXPECT_EQ(sim::TheEngine().allocations, 2u) << "the release's engine allocator";
    const GameAddress object = release.textManager;
    EXPECT_EQ(std::u16string(sim::CallLookupWide(release.lookup, object, "KEY")), u"text");
    const char16_t* missing = sim::CallLookupWide(release.lookup, object, "NOPE");
    EXPECT_EQ(host::HostToGame(missing), release.missingText);
    EXPECT_EQ(std::u16string(missing), u"NOPE missing");
    text::FreeTablePair(TablePairId::Main);
    // Where the game's messages cannot be cleared (1.1, Steam), the texts are kept.
    EXPECT_EQ(sim::TheEngine().live.size(), release.messagesFunction ? 0u : 1u);
    EXPECT_EQ(Bytes32(release.textManager), 0u);
}

INSTANTIATE_TEST_SUITE_P(Releases, LookupSimIIIRelease, ::testing::Values(100, 110, 120));

}  // namespace
}  // namespace glossmill
