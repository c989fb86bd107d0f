// A Spanish text typed with real letters in the CSV file, or in a .fxt file that opens with a
// UTF-8 or UTF-16 mark, reaches the games (Vice City and San Andreas have Spanish; III has the
// same font) as the font codes their stock fonts draw those letters at, once the first run has
// switched the font table on; a French text's no-break spaces and guillemets reach them as their
// plain forms; a .fxt file without a mark passes on as it was written (III and Vice City: each
// byte as the code of its value), and with FontTable=0 the letters pass on as before.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/startup.h"
#include "encoding/utf8.h"
#include "game/code_patch.h"
#include "game/game_data.h"
#include "sim/sim_game.h"
#include "support/csv_files.h"
#include "support/game_folder.h"

namespace glossmill {
namespace {

using host::Game;

constexpr const char* kCsv = "quarnby_mods\\Glossmill\\gxt.csv";
constexpr const char* kIni = "quarnby_mods\\Glossmill\\glossmill.ini";

// "¡Qué día! ¿Está aquí el 1°? Ñandú – ~k~~PED_FIRE~", UTF-8.
const std::string kSpanish =
    "\xc2\xa1Qu\xc3\xa9 d\xc3\xad"
    "a! \xc2\xbf"
    "Est\xc3\xa1 aqu\xc3\xad el 1\xc2\xb0? \xc3\x91"
    "and\xc3\xba \xe2\x80\x93 ~k~~PED_FIRE~";
// "« Prêt ? » dit-il : c’est l’été…" as French typing gives it: a no-break space before ?, a
// narrow one before :, UTF-8.
const std::string kFrench =
    "\xc2\xab Pr\xc3\xaat\xc2\xa0? \xc2\xbb dit-il\xe2\x80\xaf: c\xe2\x80\x99"
    "est l\xe2\x80\x99\xc3\xa9t\xc3\xa9\xe2\x80\xa6";
// "Drücke q̈" typed decomposed, as macOS and PDF copies give it: u and q each followed by U+0308
// COMBINING DIAERESIS (q has no composed form), UTF-8.
const std::string kDecomposed =
    "Dru\xcc\x88"
    "cke q\xcc\x88";
const std::string kCsvText = "Table,KeyHash,KeyName,american,spanish\r\nMAIN,,ES,-," + kSpanish +
                             "\r\nMAIN,,FR,-," + kFrench + "\r\nMAIN,,NF,-," + kDecomposed + "\r\n";

// CLEO texts: the Spanish text in a file with a UTF-8 mark and in one with a UTF-16LE mark, and
// a file without a mark whose author wrote bytes ("¡Qué" in code page 1252, then the font code
// 0x98 of á).
constexpr const char* kFxtUtf8 = "CLEO\\CLEO_TEXT\\utf8.fxt";
constexpr const char* kFxtUtf16 = "CLEO\\CLEO_TEXT\\utf16.fxt";
constexpr const char* kFxtPlain = "CLEO\\CLEO_TEXT\\plain.fxt";
const std::string kPlainText = "\xA1Qu\xE9 m\x98s";

void WriteFxtFiles(const testing::TempGameFolder& dir) {
    dir.Write(kFxtUtf8,
              "\xEF\xBB\xBF; marked\r\nCU8 " + kSpanish + "\r\nCNF " + kDecomposed + "\r\n");
    dir.Write(kFxtUtf16, testing::Utf16File(u"CU16 " + encoding::DecodeUtf8(kSpanish) + u"\r\n"));
    dir.Write(kFxtPlain, "CPL " + kPlainText + "\r\n");
}

class FontSim : public ::testing::TestWithParam<Game> {
protected:
    void Start(const char* settings) {
        game_ = &sim::ResetSupportedGame(GetParam(), dir_.Path());
        release_ = &sim::PlacedRelease();
        dir_.Write(kCsv, kCsvText);
        if (settings) dir_.Write(kIni, settings);
        core::StartPlugin(GetParam());
        manager_ = host::TextManagerAddress();
        std::memset(host::GameToHost(manager_), 0, 0x2C);
        sim::SetLanguage(4);  // Spanish
        if (GetParam() == Game::SA)
            sim::CallByteArg(release_->load, manager_, 1);
        else
            sim::CallNoArgs(release_->load, manager_);
    }
    void TearDown() override {
        if (!game_) return;
        if (GetParam() == Game::SA)
            sim::CallByteArg(release_->unload, manager_, 0);
        else
            sim::CallNoArgs(release_->unload, manager_);
    }
    // The codes the game receives, each in hexadecimal: two digits, more for III's and Vice
    // City's units above 0xFF.
    std::string Codes(const char* key) {
        std::string out;
        char buf[8];
        if (GetParam() == Game::SA) {
            for (const char* p = sim::CallLookupBytes(release_->lookup, manager_, key); *p; ++p) {
                std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(*p));
                out += buf;
            }
        } else {
            for (const char16_t* p = sim::CallLookupWide(release_->lookup, manager_, key); *p;
                 ++p) {
                std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned>(*p));
                out += buf;
            }
        }
        return out;
    }

    testing::TempGameFolder dir_;
    const host::GameDescription* game_ = nullptr;
    const testing::ReleaseFacts* release_ = nullptr;
    host::GameAddress manager_ = 0;
};

// ¡ 5E (III: B0), é 9E, í A2, ¿ AF, á 98, ° 5F (San Andreas: 7C), Ñ AD, ú AA, – as '-'; the
// token untouched.
std::string Expected(Game game) {
    const std::string degree = game == Game::SA ? "7C" : "5F";
    return std::string(game == Game::III ? "B0" : "5E") +
           " 51 75 9E 20 64 A2 61 21 20 AF 45 73 74 98 20 61 71 75 A2 20 65 6C 20 31 " + degree +
           " 3F 20 AD 61 6E 64 AA 20 2D 20 7E 6B 7E 7E 50 45 44 5F 46 49 52 45 7E ";
}

// The unmarked file's bytes as the game receives them with or without the table: each byte its
// own code (San Andreas its bytes again; III and Vice City the units of the same values, whatever
// the ANSI code page).
std::string PlainCodes(Game) {
    return "A1 51 75 E9 20 6D 98 73 ";
}

TEST_P(FontSim, FirstRunTurnsTypedLettersIntoFontCodes) {
    WriteFxtFiles(dir_);
    Start(nullptr);  // no settings file: the first run writes FontTable=1
    EXPECT_NE(dir_.Read(kIni).find("FontTable=1"), std::string::npos);
    EXPECT_EQ(Codes("ES"), Expected(GetParam()));
    EXPECT_EQ(Codes("CU8"), Expected(GetParam()));
    EXPECT_EQ(Codes("CU16"), Expected(GetParam()));
    EXPECT_EQ(Codes("CPL"), PlainCodes(GetParam()));
    // « and » as ", both no-break spaces as spaces, ’ as ', ê 9F, é 9E, … as three dots: no code
    // that the stock font draws as another letter (0xA0 would be ë, 0xAB û).
    EXPECT_EQ(Codes("FR"),
              "22 20 50 72 9F 74 20 3F 20 22 20 64 69 74 2D 69 6C 20 3A 20 63 27 65 73 74 20 6C "
              "27 9E 74 9E 2E 2E 2E ");
}

// III and Vice City texts end with two 0 units, the CLEO texts' too: those games read one unit
// past a text that ends with a token.
TEST_P(FontSim, WideTextsEndWithTwoZeroUnits) {
    if (GetParam() == Game::SA) GTEST_SKIP() << "San Andreas texts are bytes with one terminator";
    WriteFxtFiles(dir_);
    Start(nullptr);
    for (const char* key : {"ES", "CU8", "CPL"}) {
        const char16_t* text = sim::CallLookupWide(release_->lookup, manager_, key);
        const std::size_t length = std::char_traits<char16_t>::length(text);
        EXPECT_EQ(text[length + 1], u'\0') << key;
    }
}

// A text load that finds no CSV file keeps the rows it had, already in font codes: they are not
// turned a second time (III's ¡ is 0xB0, the unit of °).
TEST_P(FontSim, RowsKeptFromAnEarlierLoadAreNotTurnedTwice) {
    Start(nullptr);
    dir_.Remove(kCsv);
    if (GetParam() == Game::SA)
        sim::CallByteArg(release_->load, manager_, 1);
    else
        sim::CallNoArgs(release_->load, manager_);
    EXPECT_EQ(Codes("ES"), Expected(GetParam()));
}

TEST_P(FontSim, FontTableOffPassesTheLettersOn) {
    WriteFxtFiles(dir_);
    Start("[Settings]\r\nFontTable=0\r\n");
    // III and Vice City: the Unicode units; San Andreas: code page 1252 (– is 0x96).
    const std::string dash = GetParam() == Game::SA ? "96" : "2013";
    const std::string letters =
        "A1 51 75 E9 20 64 ED 61 21 20 BF 45 73 74 E1 20 61 71 75 ED 20 65 6C "
        "20 31 B0 3F 20 D1 61 6E 64 FA 20 " +
        dash + " 20 7E 6B 7E 7E 50 45 44 5F 46 49 52 45 7E ";
    EXPECT_EQ(Codes("ES"), letters);
    EXPECT_EQ(Codes("CU8"), letters);
    EXPECT_EQ(Codes("CU16"), letters);
    EXPECT_EQ(Codes("CPL"), PlainCodes(GetParam()));
}

// Decomposed letters reach the game composed, in the CSV file and in a marked .fxt file, with the
// font table or without: the table's ü (0xAC), else the letter itself (III and Vice City: the
// unit U+00FC; San Andreas: code page 1252's byte). A mark that composes with nothing stays a
// mark: '?' through the table, its own unit without it (San Andreas: no byte, '?').
TEST_P(FontSim, DecomposedLettersReachTheGameComposed) {
    WriteFxtFiles(dir_);
    Start(nullptr);
    EXPECT_EQ(Codes("NF"), "44 72 AC 63 6B 65 20 71 3F ");
    EXPECT_EQ(Codes("CNF"), "44 72 AC 63 6B 65 20 71 3F ");
}

TEST_P(FontSim, DecomposedLettersReachTheGameComposedWithoutTheTable) {
    WriteFxtFiles(dir_);
    Start("[Settings]\r\nFontTable=0\r\n");
    const std::string expected =
        std::string("44 72 FC 63 6B 65 20 71 ") + (GetParam() == Game::SA ? "3F " : "308 ");
    EXPECT_EQ(Codes("NF"), expected);
    EXPECT_EQ(Codes("CNF"), expected);
}

INSTANTIATE_TEST_SUITE_P(AllGames, FontSim, ::testing::Values(Game::III, Game::VC, Game::SA),
                         [](const auto& info) { return host::Describe(info.param).shortName; });

}  // namespace
}  // namespace glossmill
