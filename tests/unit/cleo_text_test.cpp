// The .fxt line parser, over fixtures made here and over the real files of ../shared/realdata.
#include "sources/cleo_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/readable_text.h"
#include "support/real_data.h"

namespace glossmill {
namespace {

using sources::CleoTextEntry;
using sources::ParseCleoText;

// Entries as "key=text" lines, texts in UTF-8-ish escapes for readable failures.
std::string Describe(const std::vector<CleoTextEntry>& entries) {
    std::string out;
    for (const CleoTextEntry& e : entries) {
        out += e.key + "=" + testing::Printable(e.text) + "\n";
    }
    return out;
}

TEST(ParseCleoText, LineGrammar) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"key, space, text", "KEY text", "KEY=text\n"},
        {"key, tab, text", "KEY\ttext", "KEY=text\n"},
        {"several blanks between", "KEY \t  \ttext here", "KEY=text here\n"},
        {"indented line", " \t KEY text", "KEY=text\n"},
        {"two spaces after the key", "HOOKg  not yet", "HOOKg=not yet\n"},
        {"comments", "; a\n# b\n//c d\n  ;x y\n\t# x y\n  // x y", ""},
        {"one slash starts a key", "/KEY text\n/ text", "/KEY=text\n/=text\n"},
        {"markers inside the text are text", "K a;b #c //d \"e\" \\n",
         "K=a;b #c //d \"e\" \\u005Cn\n"},
        {"trailing blanks stay", "K text \t ", "K=text \\u0009 \n"},
        {"key longer than 7 is cut", "NAPITOKDI text", "NAPITOK=text\n"},
        {"key of exactly 7", "ABCDEFG text", "ABCDEFG=text\n"},
        {"key without text", "MISTR\nMISTR \nMISTR\t \t\n.", ""},
        {"blank and empty lines", "\n\n \t\r\n\r\n   \n", ""},
        {"CR LF and LF line ends", "A one\r\nB two\nC three\r\n", "A=one\nB=two\nC=three\n"},
        {"no final line end", "A one\nB two", "A=one\nB=two\n"},
        {"final CR without LF", "A one\r", "A=one\n"},
        {"one CR removed, one kept", "A one\r\r\n", "A=one\n"},
        {"CR inside a line stays", "A one\rtwo\n", "A=one\\u000Dtwo\n"},
        {"CR LF inside an entry gives a fragment line", "A one\n.\nB two", "A=one\nB=two\n"},
        {"NUL ends the text", std::string("A on\0e\nB \0x\n", 12), "A=on\nB=\n"},
        {"UTF-8 mark: dropped, texts read as UTF-8", "\xEF\xBB\xBFKEY caf\xC3\xA9\nK2 \xE2\x82\xAC",
         "KEY=caf\\u00E9\nK2=\\u20AC\n"},
        {"UTF-16LE mark: read as UTF-16",
         std::string("\xFF\xFEK\0E\0Y\0 \0\xE9\0\r\0\n\0;\0x\0\n\0K\0\t\0\xAC\x20", 28),
         "KEY=\\u00E9\nK=\\u20AC\n"},
        {"UTF-16LE: a NUL ends its text only",
         std::string("\xFF\xFE"
                     "A\0 \0a\0\0\0b\0\n\0B\0 \0c\0",
                     20),
         "A=a\nB=c\n"},
        {"a mark later in the file is text", "K a\n\xEF\xBB\xBFL b", "K=a\n\xEF\xBB\xBFL=b\n"},
        {"key case is kept", "gInCar text", "gInCar=text\n"},
        {"same key twice, both kept in order", "K first\nk second", "K=first\nk=second\n"},
        {"key cut to 7 keeps bytes as they are", "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7 t",
         "\xC0\xC1\xC2\xC3\xC4\xC5\xC6=t\n"},
        {"\\$ keeps the spaces after it", "K \\$   three\nL\t\\$x", "K=   three\nL=x\n"},
        {"\\$ alone gives an empty text", "K \\$\nL \\$ \t", "K=\nL= \\u0009\n"},
        {"\\$ only at the text's start", "K a\\$ b\nL \\\\$ c",
         "K=a\\u005C$ b\nL=\\u005C\\u005C$ c\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(ParseCleoText(c.bytes)), c.expected) << c.name;
    }
}

// Every entry says whether its file opened with a mark: only those hold letters for the font
// table. UTF-8 without a mark, or a mark after the start, is not marked.
TEST(ParseCleoText, EntriesSayWhetherTheirFileHasAMark) {
    struct Case {
        const char* name;
        std::string bytes;
        bool marked;
    };
    const Case cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF; note\nA caf\xC3\xA9\nB plain\n", true},
        {"UTF-16LE mark",
         std::string("\xFF\xFE"
                     "A\0 \0\xE9\0\n\0B\0 \0b\0",
                     16),
         true},
        {"no mark, UTF-8 bytes", "A caf\xC3\xA9\nB plain\n", false},
        {"no mark, font codes", "A m\x98s\nB plain\n", false},
        {"mark on a later line",
         "A a\n\xEF\xBB\xBF"
         "B b\n",
         false},
    };
    for (const Case& c : cases) {
        const auto entries = ParseCleoText(c.bytes);
        ASSERT_EQ(entries.size(), 2u) << c.name;
        for (const CleoTextEntry& e : entries)
            EXPECT_EQ(e.marked, c.marked) << c.name << " " << e.key;
    }
}

// Outside Windows the ANSI code page is 1252: a UTF-8 text arrives as several characters per
// non-ASCII character, and the bytes 0x80-0x9F are the code page's letters.
TEST(ParseCleoText, TextsDecodeWithCodePage1252OutsideWindows) {
    const auto entries = ParseCleoText(
        "A ve\xC3\xAD"
        "culo\nB \x80\x9E\xE9\xFF\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, u"ve\u00C3\u00ADculo");
    EXPECT_EQ(entries[1].text, u"\u20AC\u017E\u00E9\u00FF");
}

// III and Vice City: a file without a mark gives each byte as the unit of the same value, never
// a code page's letter (0x98 stays 0x98, not ˜); a file with a mark is read from its mark.
TEST(ParseCleoText, UnmarkedBytesAsTheirOwnCodes) {
    using sources::UnmarkedCleoBytes;
    const auto plain = ParseCleoText("A m\x98s \x80\x81\xE9\xFF\n", UnmarkedCleoBytes::ByteValues);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(testing::HexUnits(plain[0].text),
              testing::HexUnits(u"m\u0098s \u0080\u0081\u00E9\u00FF"));
    EXPECT_FALSE(plain[0].marked);
    const auto marked = ParseCleoText(
        "\xEF\xBB\xBF"
        "A caf\xC3\xA9\n",
        UnmarkedCleoBytes::ByteValues);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].text, u"caf\u00E9");
    EXPECT_TRUE(marked[0].marked);
}

// The lines the tool's check reports on: each entry's line in the file (comment and blank lines
// counted, a UTF-16 file's lines the same), its key whole, and the same texts as the entries.
TEST(ParseCleoTextLines, LineNumbersAndWholeKeys) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;  // "line:key" per entry
    };
    const Case cases[] = {
        {"comments and blank lines count", "; c\r\n\r\nLONGKEY12 a\r\n  \r\nK b",
         "3:LONGKEY12 5:K "},
        {"UTF-8 mark", "\xEF\xBB\xBF\nKEY caf\xC3\xA9", "2:KEY "},
        {"UTF-16LE mark", std::string("\xFF\xFE;\0\n\0K\0E\0Y\0A\0B\0C\0D\0E\0 \0t\0", 26),
         "2:KEYABCDE "},
    };
    for (const Case& c : cases) {
        std::string got;
        for (const sources::CleoTextLine& l : sources::ParseCleoTextLines(c.bytes)) {
            got += std::to_string(l.line) + ":" + l.key + " ";
        }
        EXPECT_EQ(got, c.expected) << c.name;
        std::vector<CleoTextEntry> fromLines;
        for (const sources::CleoTextLine& l : sources::ParseCleoTextLines(c.bytes)) {
            fromLines.push_back({l.key.substr(0, sources::kCleoKeyLength), l.text});
        }
        EXPECT_EQ(Describe(fromLines), Describe(ParseCleoText(c.bytes))) << c.name;
    }
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<std::u16string> TextOf(const std::vector<CleoTextEntry>& entries,
                                     const std::string& key) {
    for (const CleoTextEntry& e : entries) {
        if (e.key == key) return e.text;
    }
    return std::nullopt;
}

// The quirks of the real files, one row per fact; then properties every real file must show.
TEST(ParseCleoText, RealFiles) {
    const std::filesystem::path folder = testing::RealDataFolder("fxt");
    SKIP_WITHOUT_REAL_DATA(folder);
    // A fact with `text` names the entry's text; one without says that `key` gives no entry,
    // or, with `exists`, only that it gives one.
    struct Fact {
        const char* file;
        std::size_t entries;  // 0: not checked
        const char* key;
        std::optional<std::u16string> text;
        bool exists = false;
    };
    const Fact facts[] = {
        {"bttf_vc_german.fxt", 5, "HOOKg", u"not translated yet!"},
        {"bttf_vc_german.fxt", 5, "//7", std::nullopt},
        {"bttf_vc_german.fxt", 5, "//DEADg", std::nullopt},
        {"bttf_vc_french.fxt", 0, "GETMORf", u"Chercher du Plutonium"},
        {"bttf_vc_spanish.fxt", 0, "GETMORs", u"Consigue m\u02DCs plutonio"},  // font code 0x98
        {"vital_height.fxt", 1, "HEIGH", u"Height: ~1~"},
        {"vital_rehud.fxt", 7, "REHWL1", u"]"},
        {"vital_rehud.fxt", 7, "REHAMM", u"@@@"},
        {"spidey_data.fxt", 4, "NMB_1", u"~1~"},
        {"wmyst_Text.fxt", 6, "RACES55", u"Speed ~1~"},
        {"spidey_mis_tx_remas.fxt", 0, "MISTR", std::nullopt},
        {"spidey_mis_tx_remas.fxt", 0, ".", std::nullopt},
        {"dyos0_portuguese.fxt", 0, "M0000LV", u"Atacar o ve\u00C3\u00ADculo"},
        {"reconstructed/badkiko_MAGAZIN_BUY.reconstructed.fxt", 13, "NAPITOKDI", std::nullopt},
        {"reconstructed/badkiko_MAGAZIN_BUY.reconstructed.fxt", 13, "NAPITOK", std::nullopt, true},
    };
    for (const Fact& f : facts) {
        const auto entries = ParseCleoText(ReadFile(folder / f.file));
        if (f.entries != 0) {
            EXPECT_EQ(entries.size(), f.entries) << f.file;
        }
        if (f.exists) {
            EXPECT_TRUE(TextOf(entries, f.key).has_value()) << f.file << " " << f.key;
        } else {
            EXPECT_EQ(TextOf(entries, f.key), f.text) << f.file << " " << f.key;
        }
    }

    std::size_t files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (item.path().extension() != ".fxt") continue;
        ++files;
        const auto entries = ParseCleoText(ReadFile(item.path()));
        EXPECT_FALSE(entries.empty()) << item.path();
        for (const CleoTextEntry& e : entries) {
            EXPECT_TRUE(!e.key.empty() && e.key.size() <= 7) << item.path() << " " << e.key;
            EXPECT_EQ(e.key.find_first_of(" \t\r\n"), std::string::npos) << item.path();
            EXPECT_TRUE(e.key[0] != ';' && e.key[0] != '#' && e.key.rfind("//", 0) != 0)
                << item.path() << " " << e.key;
            EXPECT_FALSE(!e.text.empty() && (e.text.back() == u'\r' || e.text[0] == u' '))
                << item.path() << " " << e.key;
        }
    }
    EXPECT_GE(files, 20u);
}

// Every real file without a mark, read as III and Vice City read it, gives each text byte as the
// unit of its own value: the texts narrowed back to bytes stand in the file as they are.
TEST(ParseCleoText, RealFilesKeepEveryByteInIIIAndViceCity) {
    const std::filesystem::path folder = testing::RealDataFolder("fxt");
    SKIP_WITHOUT_REAL_DATA(folder);
    const auto spanish = ParseCleoText(ReadFile(folder / "bttf_vc_spanish.fxt"),
                                       sources::UnmarkedCleoBytes::ByteValues);
    EXPECT_EQ(TextOf(spanish, "GETMORs"), u"Consigue m\u0098s plutonio");
    std::size_t high = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (item.path().extension() != ".fxt") continue;
        const std::string bytes = ReadFile(item.path());
        if (sources::CleoTextEncodingOf(bytes) != sources::CleoTextEncoding::Ansi) continue;
        for (const auto& line :
             sources::ParseCleoTextLines(bytes, sources::UnmarkedCleoBytes::ByteValues)) {
            std::string narrowed;
            for (char16_t u : line.text) {
                ASSERT_LT(u, 0x100) << item.path() << " " << line.key;
                narrowed.push_back(static_cast<char>(u));
                high += u >= 0x80;
            }
            // The line as it stands in the file ends with exactly these bytes.
            std::size_t at = 0;
            for (std::size_t n = 1; n < line.line; ++n) at = bytes.find('\n', at) + 1;
            std::string_view fileLine = std::string_view(bytes).substr(at);
            fileLine = fileLine.substr(0, fileLine.find('\n'));
            if (!fileLine.empty() && fileLine.back() == '\r') fileLine.remove_suffix(1);
            EXPECT_NE(fileLine.find(line.key), std::string_view::npos) << item.path();
            EXPECT_TRUE(fileLine.ends_with(narrowed)) << item.path() << " " << line.key;
        }
    }
    EXPECT_GT(high, 100u);  // the files hold many bytes from 0x80 up: the point of the test
}

}  // namespace
}  // namespace glossmill
