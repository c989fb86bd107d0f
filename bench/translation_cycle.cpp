// The translation cycle's comparisons on San Andreas catalogues of the first-run benchmark's size
// (bench/catalogue.cpp): six languages of about 16,600 keys in 127 tables, generated in the
// game's own layout and written as catalogues by the catalogue writer. The new texts differ from
// the old as a patch does: 200 texts changed, 500 keys added, 100 removed, 20 moved to another
// table. `glossmill update` (carrying the french column as a translation) and `glossmill diff`
// run as users run them, the built tool in a process of its own, so that the time is the
// command's whole: reading both files, comparing and writing. The goal is under one second each;
// reading both files' bytes is printed beside it for scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/games.h"
#include "gxt/catalogue.h"
#include "gxt/gxt_reader.h"
#include "platform/os.h"
#include "sa_texts.h"
#include "support/game_folder.h"
#include "support/gxt_writer.h"

namespace {

using namespace glossmill;

using bench::kSaLanguages;
using bench::kSaTables;
using bench::MakeSaTables;
using bench::MakeSaText;

// What a patch does to the texts of every language: some changed, added, removed and moved.
void Patch(std::vector<testing::GxtTable>& tables, int language) {
    std::mt19937 random(99u + static_cast<unsigned>(language));
    for (int i = 0; i < 200; ++i) {
        auto& t = tables[static_cast<std::size_t>(1 + i % (kSaTables - 1))];
        t.keys[static_cast<std::size_t>(i / (kSaTables - 1)) % t.keys.size()].text += u" (patched)";
    }
    for (int i = 0; i < 100; ++i) {
        auto& t = tables[static_cast<std::size_t>(i % kSaTables)];
        t.keys.pop_back();
    }
    for (int i = 0; i < 20; ++i) {
        auto& from = tables[static_cast<std::size_t>(1 + i)];
        auto& to = tables[static_cast<std::size_t>(kSaTables - 1 - i)];
        to.keys.push_back(from.keys.front());
        from.keys.erase(from.keys.begin());
    }
    for (int i = 0; i < 500; ++i) {
        char keyName[9];
        std::snprintf(keyName, sizeof keyName, "N%05d", i);
        tables[static_cast<std::size_t>(i % kSaTables)].keys.push_back(
            {keyName, MakeSaText(random, language), ~gxt::GxtKeyHash(keyName)});
    }
    // The game's layout keeps each table's keys sorted by hash.
    for (auto& t : tables) {
        std::sort(
            t.keys.begin(), t.keys.end(),
            [](const testing::GxtKey& a, const testing::GxtKey& b) { return *a.hash < *b.hash; });
    }
}

class Catalogues {
public:
    Catalogues() {
        for (int side = 0; side < 2; ++side) {
            for (int l = 0; l < 6; ++l) {
                std::vector<testing::GxtTable> tables = MakeSaTables(l);
                if (side == 1) Patch(tables, l);
                dir_.Write(
                    std::string(side ? "new\\text\\" : "old\\text\\") + kSaLanguages[l] + ".gxt",
                    testing::MakeHashedTableGxt(tables, 0x00080004u, true));
            }
            const std::string csv = dir_.Join(side ? "new.csv" : "old.csv");
            const gxt::CatalogueSummary s = gxt::WriteKeyCatalogueFromFolders(
                {dir_.Join(side ? "new\\text" : "old\\text")}, csv, gxt::ExistingOutput::Keep);
            rows_[side] = s.rows;
            ok_ = ok_ && s.outcome == gxt::CatalogueOutcome::Written;
        }
    }
    std::string Path(const char* relative) const { return dir_.Join(relative); }
    bool Ok() const { return ok_; }
    std::size_t Rows(int side) const { return rows_[side]; }
    void Remove(const char* relative) const {
        if (dir_.FileExists(relative)) dir_.Remove(relative);
    }

private:
    testing::TempGameFolder dir_;
    std::size_t rows_[2] = {};
    bool ok_ = true;
};

Catalogues& Files() {
    static Catalogues files;
    return files;
}

// Both catalogues' bytes, each into memory of its own, as the commands read them.
std::size_t ReadBoth() {
    std::size_t total = 0;
    for (const char* name : {"old.csv", "new.csv"}) {
        std::string bytes;
        gxt::ReadWholeGxtFile(Files().Path(name).c_str(), bytes);
        total += bytes.size();
    }
    return total;
}

int RunTool(const std::string& arguments) {
    const std::string command =
        std::string("'") + GLOSSMILL_TOOL + "' " + arguments + " >/dev/null";
    return std::system(command.c_str());
}

template <typename Prepare, typename Work>
double MedianSeconds(int runs, Prepare prepare, Work work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_ReadBothCatalogues(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadBoth());
}
BENCHMARK(BM_ReadBothCatalogues)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!Files().Ok()) {
        std::printf("the generated catalogues could not be written\n");
        return 1;
    }
    std::printf("generated: two San Andreas catalogues, %zu and %zu rows, 6 languages\n",
                Files().Rows(0), Files().Rows(1));
    benchmark::RunSpecifiedBenchmarks();

    const std::string old = "'" + Files().Path("old.csv") + "'";
    const std::string fresh = "'" + Files().Path("new.csv") + "'";
    const std::string out = "'" + Files().Path("out.csv") + "'";
    const std::string update =
        "update " + old + " --onto " + fresh + " --game sa --language french -o " + out;
    const std::string diff = "diff " + old + " " + fresh + " --game sa";
    const auto removeOutputs = [] {
        Files().Remove("out.csv");
        Files().Remove("out.obsolete.csv");
    };
    removeOutputs();
    if (RunTool(update) != 0 || RunTool(diff) != 0) {
        std::printf("update or diff failed on the generated catalogues\n");
        return 1;
    }
    auto nothing = [] {};
    const double read = MedianSeconds(21, nothing, [] { benchmark::DoNotOptimize(ReadBoth()); });
    const double updateSeconds = MedianSeconds(7, removeOutputs, [&] { RunTool(update); });
    const double diffSeconds = MedianSeconds(7, nothing, [&] { RunTool(diff); });
    std::printf(
        "medians: reading both catalogues %.2f ms; update %.0f ms (%.0f times the read); "
        "diff %.0f ms (%.0f times the read)\n",
        read * 1e3, updateSeconds * 1e3, updateSeconds / read, diffSeconds * 1e3,
        diffSeconds / read);
    std::printf("GOAL update-sa-catalogues-seconds %.3f <= 1\n", updateSeconds);
    std::printf("GOAL diff-sa-catalogues-seconds %.3f <= 1\n", diffSeconds);
    benchmark::Shutdown();
    return 0;
}
