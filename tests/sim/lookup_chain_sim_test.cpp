// Another plug-in's jump at the game's text lookup, inside the 32-bit game process: written before
// Glossmill starts or over Glossmill's jump afterwards, in the forms other programs write, the
// other lookup answering in each of the ways CLEO does. Glossmill's jump ends up in front, asks
// the other lookup first and keeps every answer that is a text of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/log.h"
#include "core/startup.h"
#include "game/code_patch.h"
#include "sim/sim_game.h"
#include "support/game_folder.h"
#include "support/jump_target.h"
#include "text/lookup_chain.h"

namespace glossmill {
namespace {

using host::Game;
using host::GameAddress;

// The other plug-in's lookup: its own text for OTHER, and each non-answer CLEO gives for the
// others; with `callEntry`, it asks the game's lookup at its entry for every key it lacks.
struct Other {
    GameAddress entry = 0;
    bool callEntry = false;
    bool searchTables = false;  // answer every other key from the object's main table, as the
                                // III/VC CLEO library does through the game's own search
    unsigned calls = 0;
    unsigned depth = 0;
    unsigned deepest = 0;
};
Other g_other;

struct Nesting {
    Nesting() {
        ++g_other.calls;
        if (++g_other.depth > g_other.deepest) g_other.deepest = g_other.depth;
    }
    ~Nesting() { --g_other.depth; }
};

const char16_t* __attribute__((thiscall)) OtherWide(void* self, const char* key) {
    const Nesting nesting;
    static char16_t missing[25];
    if (std::strcmp(key, "OTHER") == 0) return u"other";
    if (g_other.callEntry) return sim::CallLookupWide(g_other.entry, host::HostToGame(self), key);
    if (g_other.searchTables) {
        // The main key array the object's first descriptor holds: 12-byte entries, text first.
        const auto* object = static_cast<const unsigned char*>(self);
        std::uint32_t entries, count;
        std::memcpy(&entries, object, 4);
        std::memcpy(&count, object + 4, 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto* entry = host::GamePtr<const unsigned char>(entries + 12 * i);
            if (std::strncmp(key, reinterpret_cast<const char*>(entry + 4), 8) != 0) continue;
            std::uint32_t text;
            std::memcpy(&text, entry, 4);
            return host::GamePtr<const char16_t>(text);
        }
    }
    if (std::strcmp(key, "EMPTY") == 0) return u"";
    if (std::strcmp(key, "NULLK") == 0) return nullptr;
    std::string text = std::string(key) + " missing";
    for (std::size_t i = 0; i <= text.size() && i < 25; ++i) missing[i] = text.c_str()[i];
    return missing;
}

const char* __attribute__((thiscall)) OtherBytes(void* self, const char* key) {
    const Nesting nesting;
    if (std::strcmp(key, "OTHER") == 0) return "other";
    if (g_other.callEntry) return sim::CallLookupBytes(g_other.entry, host::HostToGame(self), key);
    if (std::strcmp(key, "EMPTY") == 0) return "";
    if (std::strcmp(key, "NULLK") == 0) return nullptr;
    static std::string missing;
    missing = std::string(key) + " missing";
    return missing.c_str();
}

void WriteJump(GameAddress at, const void* target) {
    const auto jump = host::EncodeJump(at, host::FunctionAddress(target));
    std::memcpy(host::GamePtr<void>(at), jump.data(), jump.size());
}

class ChainSim : public ::testing::TestWithParam<Game> {
protected:
    void SetUp() override {
        sim::ResetGameProcess();
        host::SetGameFolder(dir_.Path().c_str());
        dir_.Write("quarnby_mods\\Glossmill\\gxt.csv",
                   "Table,KeyHash,KeyName,american\r\nMAIN,,INTRO,Welcome\r\n");
        release_ = &sim::PlaceSupportedRelease(GetParam());
        g_other = Other{};
        g_other.entry = release_->lookup;
    }
    bool Sa() const { return GetParam() == Game::SA; }
    const void* OtherLookup() const {
        return Sa() ? reinterpret_cast<const void*>(&OtherBytes)
                    : reinterpret_cast<const void*>(&OtherWide);
    }
    void Load() const {
        if (Sa())
            sim::CallByteArg(release_->load, release_->textManager, 0);
        else
            sim::CallNoArgs(release_->load, release_->textManager);
    }
    std::string Lookup(const char* key) const {
        if (Sa()) {
            const char* text = sim::CallLookupBytes(release_->lookup, release_->textManager, key);
            return text ? text : "(null)";
        }
        const char16_t* text = sim::CallLookupWide(release_->lookup, release_->textManager, key);
        return text ? sim::Utf8(text) : "(null)";
    }
    bool GlossmillInFront() const {
        const auto target = testing::JumpTarget(release_->lookup);
        return target && *target != testing::JumpAddressOf(OtherLookup());
    }
    // Every key as the game receives it once the chain stands.
    void ExpectAnswers() const {
        EXPECT_EQ(Lookup("OTHER"), "other") << "the other plug-in's own text";
        EXPECT_EQ(Lookup("INTRO"), "Welcome") << "a key only Glossmill has";
        for (const char* key : {"EMPTY", "NULLK", "MISS"}) {
            EXPECT_EQ(Lookup(key), std::string(key) + " missing") << "not an answer: " << key;
        }
    }

    testing::TempGameFolder dir_;
    const testing::ReleaseFacts* release_ = nullptr;
};

TEST_P(ChainSim, OtherJumpWrittenFirstIsChained) {
    WriteJump(release_->lookup, OtherLookup());
    core::StartPlugin(GetParam());
    EXPECT_TRUE(GlossmillInFront());
    EXPECT_EQ(text::ChainedLookup(), testing::JumpAddressOf(OtherLookup()));
    Load();
    ExpectAnswers();
    EXPECT_NE(dir_.Read("quarnby_mods\\Glossmill\\glossmill.log")
                  .find("\r\ntext lookup: another plug-in's jump was at CText::Get (to 0x"),
              std::string::npos);
}

TEST_P(ChainSim, OtherJumpWrittenLastIsChainedAtTheLoad) {
    core::StartPlugin(GetParam());
    WriteJump(release_->lookup, OtherLookup());
    EXPECT_FALSE(GlossmillInFront());
    Load();
    EXPECT_TRUE(GlossmillInFront()) << "the load writes Glossmill's jump in front again";
    ExpectAnswers();
    // A second load finds its own jump and changes nothing.
    Load();
    EXPECT_EQ(text::ChainedLookup(), testing::JumpAddressOf(OtherLookup()));
}

// A hot-patch entry: a short jump back into the five bytes before the function, which hold the
// jump to the other lookup.
TEST_P(ChainSim, HotPatchEntryIsFollowed) {
    WriteJump(release_->lookup - 5, OtherLookup());
    const unsigned char shortJump[] = {0xEB, 0xF9};
    std::memcpy(host::GamePtr<void>(release_->lookup), shortJump, sizeof shortJump);
    core::StartPlugin(GetParam());
    EXPECT_EQ(text::ChainedLookup(), testing::JumpAddressOf(OtherLookup()));
    Load();
    ExpectAnswers();
}

// The other lookup asks the game's lookup at its entry, which is Glossmill's jump: Glossmill
// answers from its own stores without asking it again.
TEST_P(ChainSim, RecursionStopsAtOneLevel) {
    g_other.callEntry = true;
    WriteJump(release_->lookup, OtherLookup());
    core::StartPlugin(GetParam());
    Load();
    EXPECT_EQ(Lookup("OTHER"), "other");
    EXPECT_EQ(Lookup("INTRO"), "Welcome");
    EXPECT_EQ(Lookup("NOPE"), "NOPE missing");
    EXPECT_EQ(g_other.deepest, 1u);
    EXPECT_GE(g_other.calls, 3u);
}

// A text the other lookup found in Glossmill's own table (through the game's search) is not taken
// as its answer: Glossmill answers in its own order, its .fxt reading before the CSV's text.
TEST_P(ChainSim, OwnTableTextsKeepGlossmillsOrder) {
    if (Sa()) GTEST_SKIP() << "the wide tables' case";
    g_other.searchTables = true;
    dir_.Write("CLEO\\CLEO_TEXT\\mod.fxt", "INTRO from the fxt\r\n");
    WriteJump(release_->lookup, OtherLookup());
    core::StartPlugin(GetParam());
    Load();
    EXPECT_EQ(Lookup("INTRO"), "from the fxt");
    EXPECT_EQ(Lookup("OTHER"), "other");
}

INSTANTIATE_TEST_SUITE_P(AllGames, ChainSim, ::testing::Values(Game::III, Game::VC, Game::SA));

// Vice City's lookup holding bytes that are neither its own nor a jump (a push and a return):
// nothing is installed, and the log says why.
TEST(ChainSimForeign, ForeignBytesInstallNothing) {
    sim::ResetGameProcess();
    testing::TempGameFolder dir;
    host::SetGameFolder(dir.Path().c_str());
    const testing::ReleaseFacts& release = sim::PlaceSupportedRelease(Game::VC);
    const unsigned char pushReturn[] = {0x68, 0x78, 0x56, 0x34, 0x12, 0xC3};
    std::memcpy(host::GamePtr<void>(release.lookup), pushReturn, sizeof pushReturn);
    core::StartPlugin(Game::VC);
    EXPECT_FALSE(testing::JumpTarget(release.load)) << "a jump was written";
    EXPECT_EQ(*host::GamePtr<unsigned char>(release.lookup), 0x68);
    EXPECT_NE(dir.Read("quarnby_mods\\Glossmill\\glossmill.log")
                  .find("\r\ntexts: not replaced: the game's text lookup CText::Get holds bytes "
                        "that are neither the game's nor a jump (68 78 56 34 12 C3 "),
              std::string::npos)
        << dir.Read("quarnby_mods\\Glossmill\\glossmill.log");
}

// The jump forms, decoded where they stand.
TEST(ChainSimForeign, JumpForms) {
    struct Case {
        std::uint8_t bytes[6];
        host::DecodedJump::Form form;
        GameAddress target;
    };
    const Case cases[] = {
        {{0xE9, 0x10, 0x00, 0x00, 0x00, 0x90},
         host::DecodedJump::Form::Relative,
         0x1000 + 5 + 0x10},
        {{0xE9, 0xFB, 0xFF, 0xFF, 0xFF, 0x90}, host::DecodedJump::Form::Relative, 0x1000},
        {{0xEB, 0xF9, 0x90, 0x90, 0x90, 0x90}, host::DecodedJump::Form::Short, 0x1000 - 5},
        {{0xFF, 0x25, 0x78, 0x56, 0x34, 0x12}, host::DecodedJump::Form::Indirect, 0x12345678},
        {{0xFF, 0x15, 0x78, 0x56, 0x34, 0x12}, host::DecodedJump::Form::None, 0},
        {{0x53, 0x55, 0x8B, 0xD9, 0x83, 0xEC}, host::DecodedJump::Form::None, 0},
    };
    for (const Case& c : cases) {
        const host::DecodedJump jump = host::DecodeJump(0x1000, c.bytes);
        EXPECT_EQ(jump.form, c.form) << std::hex << int{c.bytes[0]};
        EXPECT_EQ(jump.target, c.target) << std::hex << int{c.bytes[0]};
    }
}

}  // namespace
}  // namespace glossmill
