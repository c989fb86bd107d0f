// The CSV load as the plug-ins run it: this program is built for 32-bit x86 with the plug-ins'
// own compile options (no SSE2 assumed), so that it holds the same scan kinds, chosen the same
// way. It reads a full-size San Andreas key catalogue (16,600 keys in 127 tables, six language
// columns, UTF-16 with the catalogue's marks, separator line and quoting) into rows, with each
// scan kind the processor has, against a plain read of the same file and a copy of its bytes.
//
// Prints, per scan kind, the goal line
//   GOAL shipped-csv-load-vs-raw-pass <ratio> <= 2.0   (SSE2)
//   GOAL shipped-csv-load-vs-raw-pass <ratio> <= 8     (portable)
// where the ratio is that of the slower of the two reads (the first into empty rows, and the
// repeated one over the rows of a previous read) to the plain pass, each the median of several
// rounds that run the three one after the other; and
//   GOAL csv-load-peak-bytes <ratio> <= 1.5
// the most heap memory a read holds at once beyond what was held before it (the larger of the
// first and a repeated read), divided by the file's size plus the bytes of the texts it keeps.
// The heap is counted by this program's own replacement of the global allocation functions.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "counted_heap.h"
#include "game/games.h"
#include "platform/os.h"
#include "sources/csv_reader.h"
#include "sources/csv_scan.h"
#include "support/csv_files.h"
#include "support/game_folder.h"
#include "text/key_array.h"
#include "timing.h"

namespace {

using namespace glossmill;
using bench::Median;
using bench::Milliseconds;

constexpr int kKeys = 16600;
constexpr int kTables = 127;
constexpr int kMainKeys = 5430;
constexpr int kSpanish = 4;  // the last language column: every row is scanned to its end

std::u16string Widen(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// A text of game-like length and letters: words, some accented letters, now and then a comma,
// a quote or a formatting token.
std::u16string MakeText(std::mt19937& rng) {
    static const char16_t* const kWords[] = {u"the",          u"car",   u"mission",
                                             u"~r~police~w~", u"CJ",    u"Grove",
                                             u"Street",       u"you",   u"d\u00E9j\u00E0",
                                             u"go",           u"back",  u"stra\u00DFe",
                                             u"to",           u"house", u"~1~",
                                             u"respect",      u"money", u"\u00BFqu\u00E9",
                                             u"gang",         u"and",   u"weapon"};
    std::uniform_int_distribution<int> words(1, 14);
    std::uniform_int_distribution<int> pick(0, std::size(kWords) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::u16string text;
    const int n = words(rng);
    for (int i = 0; i < n; ++i) {
        if (i) text += percent(rng) < 4 ? u", " : u" ";
        text += kWords[pick(rng)];
    }
    if (percent(rng) < 3) text = u"\"" + text + u"\"";
    return text;
}

std::string MakeCatalogue() {
    std::mt19937 rng(20240611);
    std::vector<std::string> tables = {"MAIN"};
    for (int i = 1; i < kTables; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "T%c%c%03d", 'A' + i % 26, 'A' + i / 26, i);
        tables.push_back(name);
    }
    struct Row {
        std::string sortKey, table, hash, name;
    };
    std::vector<Row> rows;
    std::uniform_int_distribution<std::uint32_t> hashes;
    std::uniform_int_distribution<int> percent(0, 99);
    for (int i = 0; i < kKeys; ++i) {
        Row r;
        r.table = i < kMainKeys ? "MAIN" : tables[1 + (i - kMainKeys) % (kTables - 1)];
        char hash[11];
        std::snprintf(hash, sizeof hash, "0x%08X", hashes(rng));
        r.hash = hash;
        if (percent(rng) < 7) r.name = "KEY_" + std::to_string(i);
        r.sortKey = r.name.empty() ? r.hash : r.name;
        rows.push_back(std::move(r));
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.sortKey, a.table) < std::tie(b.sortKey, b.table);
    });
    std::u16string text =
        u"sep=,\r\n\uFEFFTable,KeyHash,KeyName,american,english,french,german,italian,spanish"
        u"\r\n";
    for (const Row& r : rows) {
        text += Widen(r.table) + u"," + Widen(r.hash) + u"," + Widen(r.name);
        for (int language = 0; language < 6; ++language) {
            text += u"," + testing::CsvQuote(MakeText(rng));
        }
        text += u"\r\n";
    }
    std::string bytes = "\xFF\xFE";
    for (char16_t u : text) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

std::string gPath;

sources::CsvReadOptions Options() {
    return sources::CsvReadOptions{kSpanish, host::Game::SA};
}

bool Load(sources::TextRows& rows) {
    return sources::ReadCustomTextCsvFile(gPath.c_str(), Options(), rows);
}

// The plain pass: the file read whole into an uninitialised buffer with one read, then its
// bytes copied once, as the UTF-16 text they are.
bool RawPass() {
    std::FILE* f = os::OpenShared(gPath.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    const auto size = static_cast<std::size_t>(std::ftell(f));
    std::fseek(f, 0, SEEK_SET);
    std::unique_ptr<char[]> bytes(new char[size]);
    const bool read = std::fread(bytes.get(), 1, size, f) == size;
    std::fclose(f);
    std::unique_ptr<char16_t[]> text(new char16_t[size / 2]);
    std::memcpy(text.get(), bytes.get(), size / 2 * 2);
    // Keeps the copy from being left out.
    asm volatile("" : : "r"(text.get()) : "memory");
    return read;
}

// The most heap a read into `rows` holds at once beyond what was live before it.
std::size_t PeakOfLoad(sources::TextRows& rows) {
    const std::size_t before = g_live.load();
    g_peak.store(before);
    if (!Load(rows)) return 0;
    return g_peak.load() - before;
}

// The bytes of the texts a read keeps: every row's text, in UTF-16.
std::size_t KeptTextBytes(const sources::TextRows& rows) {
    std::size_t units = 0;
    for (const auto& row : rows.Main()) units += row.text.size();
    for (const auto& table : rows.Missions()) {
        for (const auto& row : table.rows) units += row.text.size();
    }
    return units * sizeof(char16_t);
}

constexpr int kRounds = 21;

}  // namespace

int main(int argc, char** argv) {
    const bench::Run run = bench::RunOf(argc, argv);
    if (run == bench::Run::Probe) return 0;
    const bool check = run == bench::Run::Check;
    const int rounds = check ? 1 : kRounds;
    testing::TempGameFolder folder;
    gPath = folder.Join("gxt.csv");
    const std::string bytes = MakeCatalogue();
    folder.Write("gxt.csv", bytes);
    std::cout << "catalogue: " << kKeys << " keys, " << kTables << " tables, " << bytes.size()
              << " bytes; " << sizeof(void*) * 8 << "-bit build" << std::endl;

    int status = 0;
    for (const sources::csv::ScanKind kind : sources::csv::SupportedScanKinds()) {
        sources::csv::UseScanKind(kind);
        std::vector<double> raw, first, repeated;
        sources::TextRows rows;
        bool whole = true;
        for (int round = 0; round < rounds; ++round) {
            raw.push_back(Milliseconds([&] { whole = RawPass() && whole; }));
            rows = {};
            first.push_back(Milliseconds([&] { whole = Load(rows) && whole; }));
            repeated.push_back(Milliseconds([&] { whole = Load(rows) && whole; }));
        }
        whole = whole && rows.Main().size() == kMainKeys &&
                rows.Missions().size() == static_cast<std::size_t>(kTables - 1);
        const char* name = sources::csv::ScanKindName(kind);
        if (!whole) {
            std::cout << "GOAL shipped-csv-load-vs-raw-pass not measured (" << name
                      << ": the catalogue did not read back whole)" << std::endl;
            status = 1;
            continue;
        }
        if (check) {
            std::cout << name << ": the catalogue reads back whole" << std::endl;
            continue;
        }
        const double plain = Median(raw);
        const double ratio = std::max(Median(first), Median(repeated)) / plain;
        std::cout << std::fixed << std::setprecision(2) << name << ": plain pass " << plain
                  << " ms, first load " << Median(first) << " ms, repeated load "
                  << Median(repeated) << " ms (medians of " << kRounds << ")" << std::endl;
        std::cout << "GOAL shipped-csv-load-vs-raw-pass " << ratio
                  << (kind == sources::csv::ScanKind::Sse2 ? " <= 2.0" : " <= 8") << "  (" << name
                  << ", " << sizeof(void*) * 8 << "-bit build)" << std::endl;
    }

    if (check) return status;

    // No goal of its own: what the log's count of duplicate keys adds to a text load, the key
    // order of every mission table (the main table's order is the one its key array is built
    // with, so its sort is no extra).
    sources::TextRows rows;
    if (Load(rows)) {
        std::vector<text::KeyOrderEntry> order;
        text::DuplicateKeys duplicates;
        std::vector<double> times;
        for (int round = 0; round < kRounds; ++round) {
            times.push_back(Milliseconds([&] {
                for (const sources::TextTable& table : rows.Missions()) {
                    text::OrderKeys(table.rows, order, &duplicates);
                }
            }));
        }
        std::cout << std::fixed << std::setprecision(2)
                  << "mission tables' key order for the log: " << Median(times) << " ms"
                  << std::endl;
    }

    rows = {};
    const std::size_t firstPeak = PeakOfLoad(rows);
    const std::size_t repeatedPeak = PeakOfLoad(rows);
    const std::size_t kept = KeptTextBytes(rows);
    if (firstPeak == 0 || repeatedPeak == 0) {
        std::cout << "GOAL csv-load-peak-bytes not measured (the catalogue did not read)"
                  << std::endl;
        status = 1;
    } else {
        const double denominator = static_cast<double>(bytes.size() + kept);
        std::cout << "peak heap of a read: first " << firstPeak << " bytes, repeated "
                  << repeatedPeak << " bytes; file " << bytes.size() << " bytes, kept texts "
                  << kept << " bytes" << std::endl;
        std::cout << std::fixed << std::setprecision(2) << "GOAL csv-load-peak-bytes "
                  << static_cast<double>(std::max(firstPeak, repeatedPeak)) / denominator
                  << " <= 1.5" << std::endl;
    }
    return status;
}
