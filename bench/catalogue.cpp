// The first-run key catalogue of a full San Andreas text folder: six languages of about 16,600
// keys in 127 tables each, generated here in the game's own layout (entries sorted by key hash,
// texts in their own order).
//
// The goal compares the catalogue with reading the same files' bytes as the first run reads
// them: each file into fresh memory. It also prints the ratio to re-reading the files into one
// buffer that stays mapped, which costs only the copy out of the page cache; the catalogue
// writes twice the bytes it reads (UTF-16), and on these machines writing a file costs more per
// byte than reading one, so that ratio cannot come near 10 and is shown for information only.
#include "gxt/catalogue.h"

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "core/first_run.h"
#include "core/settings.h"
#include "game/code_patch.h"
#include "game/games.h"
#include "gxt/gxt_reader.h"
#include "platform/folder_listing.h"
#include "platform/os.h"
#include "sa_texts.h"
#include "support/game_folder.h"
#include "support/gxt_writer.h"

namespace {

using namespace glossmill;

using bench::kSaLanguages;
using bench::MakeSaTables;

// The text folder of a San Andreas game: "text\<language>.gxt" for the six languages.
class SanAndreasFolder {
public:
    SanAndreasFolder() {
        for (int l = 0; l < 6; ++l) {
            const std::vector<testing::GxtTable> tables = MakeSaTables(l);
            if (l == 0) {
                for (const auto& t : tables) keys_ += t.keys.size();
            }
            const std::string bytes = testing::MakeHashedTableGxt(tables, 0x00080004u, true);
            bytes_ += bytes.size();
            dir_.Write(std::string("text\\") + kSaLanguages[l] + ".gxt", bytes);
        }
        host::SelectGame(host::Game::SA);
        host::SetGameFolder(dir_.Path().c_str());
    }

    std::string Join(const char* relative) const { return dir_.Join(relative); }
    const testing::TempGameFolder& Dir() const { return dir_; }
    std::size_t Bytes() const { return bytes_; }
    std::size_t Keys() const { return keys_; }

private:
    testing::TempGameFolder dir_;
    std::size_t bytes_ = 0;
    std::size_t keys_ = 0;
};

SanAndreasFolder& Folder() {
    static SanAndreasFolder folder;
    return folder;
}

// Reading the GXT files' bytes as the first run does: each file into memory of its own that
// has not been touched before (fresh pages, as a process reading the files once gets them; the
// C library's allocator would hand out recycled memory or fresh pages depending on its history,
// which makes its timings swing), all six held until the end.
std::size_t ReadAllGxtBytes() {
    const std::string folder = Folder().Join("text");
    std::vector<std::pair<void*, std::size_t>> files;
    std::size_t total = 0;
    for (const std::string& name : host::ListFilesWithExtension(folder.c_str(), ".gxt")) {
        std::FILE* file = os::OpenShared(gxt::JoinPath(folder, name).c_str(), "rb");
        if (!file) continue;
        std::fseek(file, 0, SEEK_END);
        const std::size_t size = static_cast<std::size_t>(std::ftell(file));
        std::fseek(file, 0, SEEK_SET);
        void* memory =
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED) {
            total += std::fread(memory, 1, size, file);
            files.emplace_back(memory, size);
        }
        std::fclose(file);
    }
    for (const auto& [memory, size] : files) munmap(memory, size);
    return total;
}

// Reading them again and again into one buffer that stays in memory: the bytes come from the
// page cache into memory already mapped, the least reading can cost.
std::size_t RereadGxtBytes() {
    static std::string buffer;
    const std::string folder = Folder().Join("text");
    std::size_t total = 0;
    for (const std::string& name : host::ListFilesWithExtension(folder.c_str(), ".gxt")) {
        gxt::ReadWholeGxtFile(gxt::JoinPath(folder, name).c_str(), buffer);
        total += buffer.size();
    }
    return total;
}

const std::string& OutputPath() {
    static const std::string path = Folder().Join("quarnby_mods\\Glossmill\\gxt.csv");
    return path;
}

// The catalogue exactly as the first run writes it; the output must not exist.
void FirstRunCatalogue() {
    gxt::WriteKeyCatalogue(OutputPath().c_str());
}
void RemoveOutput() {
    os::RemoveFile(OutputPath().c_str());
}

void PrepareOutputFolder() {
    Folder().Dir().MakeFolder("quarnby_mods\\Glossmill");
}

void BM_ReadGxtBytes(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadAllGxtBytes());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Folder().Bytes()));
}
BENCHMARK(BM_ReadGxtBytes)->Unit(benchmark::kMillisecond);

void BM_FirstRunCatalogue(benchmark::State& state) {
    PrepareOutputFolder();
    for (auto _ : state) {
        state.PauseTiming();
        RemoveOutput();
        state.ResumeTiming();
        FirstRunCatalogue();
    }
}
BENCHMARK(BM_FirstRunCatalogue)->Unit(benchmark::kMillisecond);

// The whole first-run step: folders, default settings file and catalogue.
void BM_WholeFirstRun(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Folder().Dir().Remove("quarnby_mods");
        state.ResumeTiming();
        core::Settings().Reset();
        core::FirstRunStep(core::Settings());
    }
}
BENCHMARK(BM_WholeFirstRun)->Unit(benchmark::kMillisecond);

// The median of `runs` timings of `work`, in seconds; `prepare` runs untimed before each.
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("generated: 6 language files, %zu keys each, %.1f MiB in all\n", Folder().Keys(),
                static_cast<double>(Folder().Bytes()) / (1024.0 * 1024.0));
    PrepareOutputFolder();
    RemoveOutput();
    const gxt::CatalogueSummary check = gxt::WriteKeyCatalogueFromFolders(
        {Folder().Join("text")}, OutputPath(), gxt::ExistingOutput::Keep);
    if (check.outcome != gxt::CatalogueOutcome::Written || check.rows != Folder().Keys() ||
        check.languages.size() != 6) {
        std::printf("the catalogue of the generated folder is wrong: %zu rows, %zu languages\n",
                    check.rows, check.languages.size());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();

    PrepareOutputFolder();
    auto nothing = [] {};
    const double read =
        MedianSeconds(41, nothing, [] { benchmark::DoNotOptimize(ReadAllGxtBytes()); });
    const double reread =
        MedianSeconds(41, nothing, [] { benchmark::DoNotOptimize(RereadGxtBytes()); });
    const double catalogue = MedianSeconds(41, RemoveOutput, FirstRunCatalogue);
    const double firstRun = MedianSeconds(
        41, [] { Folder().Dir().Remove("quarnby_mods"); },
        [] {
            core::Settings().Reset();
            core::FirstRunStep(core::Settings());
        });
    const std::string csv = Folder().Dir().Read("quarnby_mods\\Glossmill\\gxt.csv");
    std::printf(
        "medians: reading the GXT files %.2f ms (re-reading into one warm buffer %.2f ms); "
        "first-run catalogue %.2f ms, %.2f ms per language file, %.1f MiB written; whole "
        "first-run step %.2f ms\n",
        read * 1e3, reread * 1e3, catalogue * 1e3, catalogue * 1e3 / 6,
        static_cast<double>(csv.size()) / (1024.0 * 1024.0), firstRun * 1e3);
    std::printf("catalogue-vs-reread %.2f (not the goal: see bench/catalogue.cpp)\n",
                catalogue / reread);
    std::printf("GOAL catalogue-vs-read %.2f <= 10\n", catalogue / read);
    benchmark::Shutdown();
    return 0;
}
