// Reading a CSV file saved without a mark, of the size of a full San Andreas catalogue (16,600
// rows, six language columns with accented letters), as the plug-ins read it (a build with their
// options, like csv_load.cpp): as sound UTF-8, as UTF-8 with one byte from code page 1252 pasted
// in, and saved in code page 1252 throughout; each read from memory into rows with each scan
// kind the processor has, and decoded alone. Prints milliseconds and MB/s (medians); no goal.
#include <iomanip>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "encoding/utf8.h"
#include "game/games.h"
#include "sources/csv_reader.h"
#include "sources/csv_scan.h"
#include "timing.h"

namespace {

using namespace glossmill;

constexpr int kRows = 16600;
constexpr int kRounds = 15;

std::string MakeUtf8File() {
    static const char16_t* const kWords[] = {
        u"the",       u"car",   u"mission",     u"~r~police~w~", u"d\u00E9j\u00E0",
        u"Grove",     u"go",    u"stra\u00DFe", u"back",         u"\u00BFqu\u00E9",
        u"respect",   u"money", u"gang",        u"m\u00EAme",    u"weapon",
        u"\u00FCber", u"and",   u"ni\u00F1o"};
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> words(1, 14);
    std::uniform_int_distribution<int> pick(0, std::size(kWords) - 1);
    std::u16string text =
        u"Table,KeyHash,KeyName,american,english,french,german,italian,spanish\r\n";
    for (int i = 0; i < kRows; ++i) {
        text += i < 5430 ? u"MAIN" : u"T" + std::u16string(1, u'A' + i % 26);
        text += u",0x" + std::u16string(8, u'0' + i % 10) + u",";
        for (int language = 0; language < 6; ++language) {
            text += u",";
            const int n = words(rng);
            for (int w = 0; w < n; ++w)
                text += (w ? u" " : u"") + std::u16string(kWords[pick(rng)]);
        }
        text += u"\r\n";
    }
    return encoding::EncodeUtf8(text);
}

// The same text in code page 1252: every character of the file has a byte there.
std::string To1252(const std::string& utf8) {
    std::string out;
    for (char16_t u : encoding::DecodeUtf8(utf8)) out.push_back(static_cast<char>(u));
    return out;
}

// The median of kRounds runs of `work`, printed with the rate over `bytes` (untimed in a check);
// false when a run failed.
template <class Work>
bool Time(const std::string& name, std::size_t bytes, bench::Run run, Work work) {
    if (run == bench::Run::Check) {
        const bool ok = work();
        std::cout << name << (ok ? ": done" : ": FAILED") << std::endl;
        return ok;
    }
    std::vector<double> times;
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
        times.push_back(bench::Milliseconds([&] { ok = work() && ok; }));
    }
    const double ms = bench::Median(times);
    std::cout << std::fixed << std::setprecision(2) << name << ": " << ms << " ms, "
              << static_cast<double>(bytes) / 1e3 / ms << " MB/s" << (ok ? "" : " (FAILED)")
              << std::endl;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Run run = bench::RunOf(argc, argv);
    if (run == bench::Run::Probe) return 0;
    const std::string sound = MakeUtf8File();
    const std::string ansi = To1252(sound);
    // A letter typed in a 1252 program into a row two thirds down.
    std::string oneStray = sound;
    oneStray.insert(oneStray.find("\r\n", sound.size() * 2 / 3) + 2, "MAIN,,ADDED,caf\xE9\r\n");
    std::cout << "file: " << kRows << " rows, " << sound.size() << " bytes; " << sizeof(void*) * 8
              << "-bit build" << std::endl;

    const struct {
        const char* name;
        const std::string& bytes;
    } files[] = {{"UTF-8", sound}, {"UTF-8 with one stray byte", oneStray}, {"ANSI", ansi}};
    bool ok = true;
    for (const sources::csv::ScanKind kind : sources::csv::SupportedScanKinds()) {
        sources::csv::UseScanKind(kind);
        for (const auto& file : files) {
            sources::TextRows rows;
            const sources::CsvReadOptions options{5, host::Game::SA};
            ok = Time(std::string("read, ") + file.name + " (" + sources::csv::ScanKindName(kind) +
                          ")",
                      file.bytes.size(), run,
                      [&] {
                          return sources::ReadCustomTextCsvContent(file.bytes, options, rows) &&
                                 rows.Main().size() == 5430 + (&file.bytes == &oneStray);
                      }) &&
                 ok;
        }
    }
    for (const auto& file : files) {
        ok = Time(std::string("decode alone, ") + file.name, file.bytes.size(), run,
                  [&] { return !sources::DecodeCsvContent(file.bytes).empty(); }) &&
             ok;
    }
    return ok ? 0 : 1;
}
