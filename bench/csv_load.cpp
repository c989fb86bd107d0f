// Reading a full-size San Andreas key catalogue (16,600 keys in 127 tables, six language
// columns, UTF-16 with the catalogue's marks, separator line and quoting) into rows, against one
// plain pass that reads the same file and decodes it to UTF-16; and what the text load adds for
// the log's count of duplicate keys in the mission tables.
//
// Prints MB/s per benchmark and, at the end, the goal lines
//   GOAL csv-load-vs-raw-pass <ratio> <= 1.5
// where the ratio is that of the slower of the two reads (the first into empty rows, and the
// repeated one over the rows of a previous read) to the plain pass, and
//   GOAL csv-load-peak-bytes <ratio> <= 1.5
// the most heap memory a read holds at once beyond what was held before it (the larger of the
// first and a repeated read), divided by the file's size plus the bytes of the texts it keeps.
// The heap is counted by this program's own replacement of the global allocation functions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "game/game_data.h"
#include "game/game_memory.h"
#include "game/games.h"
#include "platform/os.h"
#include "sources/csv_reader.h"
#include "standin/stand_in_memory.h"
#include "support/csv_files.h"
#include "support/game_folder.h"
#include "support/release_image.h"
#include "text/key_array.h"

// Heap accounting: every allocation carries its size in a header in front of the block.
namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* CountedAllocate(std::size_t size) {
    void* block = std::malloc(size + 16);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t live = g_live.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + 16;
}

void CountedFree(void* p) {
    if (!p) return;
    void* block = static_cast<char*>(p) - 16;
    g_live.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    CountedFree(p);
}

namespace {

using namespace glossmill;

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

testing::TempGameFolder* gFolder = nullptr;
std::string gPath;
std::size_t gFileSize = 0;

// The plain pass: the file read whole into an uninitialised buffer with one read, then decoded to
// UTF-16 by the reader's own decoding.
void BM_RawPass(benchmark::State& state) {
    for (auto _ : state) {
        std::FILE* f = os::OpenShared(gPath.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        const auto size = static_cast<std::size_t>(std::ftell(f));
        std::fseek(f, 0, SEEK_SET);
        std::unique_ptr<char[]> bytes(new char[size]);
        if (std::fread(bytes.get(), 1, size, f) != size) state.SkipWithError("read");
        std::fclose(f);
        std::u16string text = sources::DecodeCsvContent(std::string_view(bytes.get(), size));
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * gFileSize));
}

sources::TextRows gRows;

bool Load(sources::TextRows& rows) {
    return sources::ReadCustomTextCsvFile(
        gPath.c_str(), sources::CsvReadOptions{host::LanguageNumber(), host::ActiveGame().game},
        rows);
}

void BM_CsvLoad(benchmark::State& state) {
    for (auto _ : state) {
        Load(gRows);
        benchmark::DoNotOptimize(gRows.Main().data());
    }
    if (gRows.Main().size() != kMainKeys ||
        gRows.Missions().size() != static_cast<std::size_t>(kTables - 1)) {
        state.SkipWithError("the catalogue did not read back whole");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * gFileSize));
}

// The first read after start, into empty rows.
void BM_CsvFirstLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        gRows = {};
        state.ResumeTiming();
        Load(gRows);
        benchmark::DoNotOptimize(gRows.Main().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * gFileSize));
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

// What the log's count of duplicate keys adds to a text load: the key order of every mission
// table (the main table's order is the one its key array is built with, so its sort is no extra).
void BM_MissionKeyOrder(benchmark::State& state) {
    // Rows of its own, whatever the other benchmarks left in gRows and in whatever order they ran.
    sources::TextRows rows;
    if (!Load(rows)) {
        state.SkipWithError("the catalogue did not read");
        return;
    }
    std::vector<text::KeyOrderEntry> order;
    text::DuplicateKeys duplicates;
    for (auto _ : state) {
        for (const sources::TextTable& table : rows.Missions()) {
            text::OrderKeys(table.rows, order, &duplicates);
        }
        benchmark::DoNotOptimize(order.data());
    }
}

// The goal compares both reads with the plain pass: the one that every later text load of the
// game performs (the same file again) and the first, which players wait for at start; the slower
// of the two counts. Each runs several times; the median counts, so that a moment of load on the
// machine does not decide.
BENCHMARK(BM_RawPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_CsvLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_CsvFirstLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_MissionKeyOrder)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// Keeps the median time per iteration of each benchmark for the goal line.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                !run.error_occurred) {
                median[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> median;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    host::ResetStandInGame();
    host::SelectGame(host::Game::SA);
    testing::PlaceSupportedRelease(host::Game::SA);
    *host::GamePtr<std::int8_t>(*host::LanguageNumberAddress()) = kSpanish;

    testing::TempGameFolder folder;
    gFolder = &folder;
    gPath = folder.Join("gxt.csv");
    const std::string bytes = MakeCatalogue();
    gFileSize = bytes.size();
    folder.Write("gxt.csv", bytes);
    std::cout << "catalogue: " << kKeys << " keys, " << kTables << " tables, " << gFileSize
              << " bytes" << std::endl;

    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto raw = reporter.median.find("BM_RawPass");
    const auto load = reporter.median.find("BM_CsvLoad");
    const auto first = reporter.median.find("BM_CsvFirstLoad");
    int status = 0;
    if (raw != reporter.median.end() && load != reporter.median.end() &&
        first != reporter.median.end() && raw->second > 0) {
        const double repeated = load->second / raw->second;
        const double initial = first->second / raw->second;
        std::cout << std::fixed << std::setprecision(2) << "first load " << initial
                  << ", repeated load " << repeated << " times the plain pass" << std::endl;
        std::cout << "GOAL csv-load-vs-raw-pass " << std::max(initial, repeated) << " <= 1.5"
                  << std::endl;
    } else {
        std::cout << "GOAL csv-load-vs-raw-pass not measured (BM_RawPass, BM_CsvLoad and "
                     "BM_CsvFirstLoad must run)"
                  << std::endl;
        status = 1;
    }

    // No goal of its own: how much the log's count of duplicates adds, beside the read.
    if (const auto order = reporter.median.find("BM_MissionKeyOrder");
        order != reporter.median.end() && load != reporter.median.end() && load->second > 0) {
        std::cout << std::fixed << std::setprecision(2)
                  << "mission tables' key order for the log: " << order->second / load->second
                  << " times a repeated read" << std::endl;
    }

    sources::TextRows rows;
    const std::size_t firstPeak = PeakOfLoad(rows);
    const std::size_t repeatedPeak = PeakOfLoad(rows);
    const std::size_t kept = KeptTextBytes(rows);
    if (firstPeak == 0 || repeatedPeak == 0) {
        std::cout << "GOAL csv-load-peak-bytes not measured (the catalogue did not read)"
                  << std::endl;
        status = 1;
    } else {
        const double denominator = static_cast<double>(gFileSize + kept);
        std::cout << "peak heap of a read: first " << firstPeak << " bytes, repeated "
                  << repeatedPeak << " bytes; file " << gFileSize << " bytes, kept texts " << kept
                  << " bytes" << std::endl;
        std::cout << std::fixed << std::setprecision(2) << "GOAL csv-load-peak-bytes "
                  << static_cast<double>(std::max(firstPeak, repeatedPeak)) / denominator
                  << " <= 1.5" << std::endl;
    }
    benchmark::Shutdown();
    gRows = {};
    return status;
}
