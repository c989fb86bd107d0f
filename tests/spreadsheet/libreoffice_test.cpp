// What a spreadsheet really writes: catalogues made from the real GXT files of each game (read in
// place from GLOSSMILL_REALDATA, never copied), opened in LibreOffice Calc with every column
// imported as text and saved as CSV in the forms users save, read back through the plug-in's
// reader to the same texts in every language column. LibreOffice runs once per saved form, on all
// the catalogues at once, with a profile of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "encoding/code_page_1252.h"
#include "encoding/utf8.h"
#include "gxt/catalogue.h"
#include "sources/csv_reader.h"
#include "support/csv_files.h"
#include "support/real_data.h"

namespace glossmill {
namespace {

namespace fs = std::filesystem;
using host::Game;

const fs::path kGxtFolder = testing::RealDataFolder("gxt");

// One catalogue per game, made of real files put in the place of the languages named here, so
// that each column is the one some language number of the game reads.
struct Column {
    const char* language;  // the file's name in the game's text folder
    const char* file;      // below the game's folder of the real GXT files
    int languageNumber;    // the game language that reads this column
};
struct Catalogue {
    const char* name;
    Game game;
    const char* realFolder;
    Column columns[3];
};
constexpr Catalogue kCatalogues[] = {
    {"iii",
     Game::III,
     "III",
     {{"american", "adayinlc_american.gxt", 0},
      {"french", "gta3saveeditor_english.gxt", 1},
      {"german", "gta3savefileeditor_american.gxt", 2}}},
    {"vc",
     Game::VC,
     "VC",
     {{"american", "vcupdatedscm_american.gxt", 0},
      {"italian", "delmors_ru1c_italian_russian.gxt", 3},
      {"spanish", "vcupdatedscm_spanish_outdated.gxt", 4}}},
    {"sa",
     Game::SA,
     "SA",
     {{"american", "tbone_american.gxt", 0},
      {"french", "dyos_mpack1_text.gxt", 1},
      {"spanish", "vhud_spanish.gxt", 4}}},
};

// A CSV form LibreOffice saves: the export filter's separator, quote and character set (76 UTF-8,
// 65535 UTF-16, 1 Windows-1252).
struct Form {
    const char* name;
    const char* filter;
    bool codePage1252;
};
constexpr Form kForms[] = {
    {"utf8-comma", "44,34,76,1", false},  {"utf8-semicolon", "59,34,76,1", false},
    {"utf16-tab", "9,34,65535,1", false}, {"utf16-comma", "44,34,65535,1", false},
    {"cp1252-comma", "44,34,1,1", true},
};

// The edited copy of the III catalogue: its first row's american cell holds a line break, as
// Alt+Enter puts one there.
constexpr const char* kEditedName = "iii-edited";
constexpr char16_t kSecondLine[] = u"second line";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One row as the reader read it, with its table.
struct Row {
    std::u16string table, key, text;
};
using Rows = std::vector<Row>;

// Everything the reader read, the rows of MAIN first, then the mission tables in name order.
Rows ReadRows(const std::string& bytes, int languageNumber, Game game) {
    sources::TextRows read;
    Rows rows;
    if (!sources::ReadCustomTextCsvContent(bytes, {languageNumber, game}, read)) return rows;
    for (const sources::TextRow& r : read.Main())
        rows.push_back({u"MAIN", std::u16string(r.key), std::u16string(r.text)});
    for (const sources::TextTable& table : read.Missions()) {
        for (const sources::TextRow& r : table.rows) {
            rows.push_back(
                {std::u16string(table.name), std::u16string(r.key), std::u16string(r.text)});
        }
    }
    return rows;
}

// A text as code page 1252 holds it: every character it has no byte for becomes one '?', as
// LibreOffice writes it. The units U+0080 to U+009F are such characters (those bytes stand for
// other characters in 1252, or for none).
std::u16string AsCodePage1252Holds(const std::u16string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        const bool pair = u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        const bool held = !pair && !(u >= 0x80 && u <= 0x9F) &&
                          (u == u'?' || encoding::UnitToCodePage1252(u) != '?');
        out.push_back(held ? u : u'?');
        if (pair) ++i;
    }
    return out;
}

std::string Shown(const std::u16string& text) {
    std::string out;
    for (char16_t u : encoding::DecodeUtf8(encoding::EncodeUtf8(text))) {
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(u));
            out += buf;
        } else {
            out += encoding::EncodeUtf8(std::u16string(1, u));
        }
    }
    return out;
}

// Compares row by row; reports the row count and the first few rows that differ.
::testing::AssertionResult SameRows(const Rows& want, const Rows& got) {
    std::ostringstream diff;
    int shown = 0;
    for (std::size_t i = 0; i < want.size() && i < got.size() && shown < 5; ++i) {
        const Row &w = want[i], &g = got[i];
        if (w.table == g.table && w.key == g.key && w.text == g.text) continue;
        ++shown;
        diff << "\n  row " << i << ": want " << Shown(w.table) << " " << Shown(w.key) << " \""
             << Shown(w.text) << "\"\n          got  " << Shown(g.table) << " " << Shown(g.key)
             << " \"" << Shown(g.text) << "\"";
    }
    if (shown == 0 && want.size() == got.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << want.size() << " rows wanted, " << got.size() << " read" << diff.str();
}

class LibreOfficeSaves : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        skipReason_ = testing::MissingRealData(kGxtFolder);
        if (!skipReason_.empty()) return;
        work_ = fs::temp_directory_path() / ("glossmill-libreoffice-" + std::to_string(getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_ / "in");
        for (const Catalogue& c : kCatalogues) {
            const fs::path text = work_ / c.name / "TEXT";
            fs::create_directories(text);
            for (const Column& column : c.columns) {
                fs::create_symlink(kGxtFolder / c.realFolder / column.file,
                                   text / (std::string(column.language) + ".gxt"));
            }
            const auto summary = gxt::WriteKeyCatalogueFromFolders(
                {text.string()}, (work_ / "in" / (std::string(c.name) + ".csv")).string(),
                gxt::ExistingOutput::Keep);
            if (summary.outcome != gxt::CatalogueOutcome::Written) {
                setUpFailure_ = std::string("no catalogue written for ") + c.name;
                return;
            }
        }
        WriteEditedCopy();
        if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
            setUpFailure_ = "soffice not found: make test installs libreoffice-calc-nogui";
            return;
        }
        // Every column imported as text, so that no cell becomes a number or a formula.
        std::string columnsAsText;
        for (int column = 1; column <= 12; ++column) {
            columnsAsText += (column == 1 ? "" : "/") + std::to_string(column) + "/2";
        }
        for (const Form& form : kForms) {
            const fs::path out = work_ / form.name;
            fs::create_directories(out);
            const std::string command =
                "cd '" + work_.string() + "' && soffice --headless --norestore " +
                "-env:UserInstallation=file://" + (work_ / "profile").string() +
                " --infilter='CSV:44,34,65535,1," + columnsAsText + "'" +
                " --convert-to 'csv:Text - txt - csv (StarCalc):" + form.filter + "'" +
                " --outdir '" + out.string() + "' in/*.csv >>soffice.log 2>&1";
            if (std::system(command.c_str()) != 0) {
                setUpFailure_ = "soffice failed (" + std::string(form.name) + "): " + command +
                                "\n" + ReadBytes(work_ / "soffice.log");
                return;
            }
        }
    }

    static void TearDownTestSuite() {
        std::error_code ec;
        if (!work_.empty()) fs::remove_all(work_, ec);
    }

    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(setUpFailure_.empty()) << setUpFailure_;
    }

    // The III catalogue with the american text of its first data row followed by a line break
    // and a second line, written as a spreadsheet writes such a cell: quoted over two lines.
    static void WriteEditedCopy() {
        const std::string bytes = ReadBytes(work_ / "in" / "iii.csv");
        std::u16string content = sources::DecodeCsvContent(bytes);
        std::size_t row = 0;
        for (int i = 0; i < 2; ++i) row = content.find(u'\n', row) + 1;  // past sep= and header
        const std::size_t rowEnd = content.find(u"\r\n", row);
        auto fields = sources::SplitCsvLine(content.substr(row, rowEnd - row));
        editedText_ = fields.at(3);
        fields[3] += u"\n";
        fields[3] += kSecondLine;
        std::u16string line;
        for (const std::u16string& f : fields) {
            line += (line.empty() ? u"" : u",") + testing::CsvQuote(f);
        }
        content.replace(row, rowEnd - row, line);
        WriteBytes(work_ / "in" / (std::string(kEditedName) + ".csv"), testing::Utf16File(content));
    }

    // Each language column of a saved file against the same column of the catalogue.
    static void ExpectSameTexts(const Catalogue& c, const char* savedName, const Form& form,
                                bool edited) {
        const std::string original = ReadBytes(work_ / "in" / (std::string(c.name) + ".csv"));
        const fs::path saved = work_ / form.name / (std::string(savedName) + ".csv");
        ASSERT_TRUE(fs::is_regular_file(saved)) << saved;
        const std::string bytes = ReadBytes(saved);
        for (const Column& column : c.columns) {
            Rows want = ReadRows(original, column.languageNumber, c.game);
            ASSERT_FALSE(want.empty());
            if (edited && column.languageNumber == 0) {
                ASSERT_EQ(want[0].text, editedText_);
                // San Andreas's ~n~; a space in III and Vice City, which break no line at it.
                want[0].text += sources::CsvLineBreak(c.game);
                want[0].text += kSecondLine;
            }
            if (form.codePage1252) {
                for (Row& row : want) row.text = AsCodePage1252Holds(row.text);
            }
            EXPECT_TRUE(SameRows(want, ReadRows(bytes, column.languageNumber, c.game)))
                << savedName << " saved as " << form.name << ", column " << column.language;
        }
    }

    static inline fs::path work_;
    static inline std::string skipReason_, setUpFailure_;
    static inline std::u16string editedText_;
};

TEST_F(LibreOfficeSaves, EveryFormReadsBackToTheSameTexts) {
    for (const Form& form : kForms) {
        for (const Catalogue& c : kCatalogues) ExpectSameTexts(c, c.name, form, false);
    }
}

TEST_F(LibreOfficeSaves, ACellWithALineBreakReadsBackWithTheGamesLineBreak) {
    for (const Form& form : kForms) {
        ExpectSameTexts(kCatalogues[0], kEditedName, form, true);
    }
}

}  // namespace
}  // namespace glossmill
