// The text lookup as the game calls it many times a frame: a key found in the main table, in the
// mission table, among the CLEO texts, and a key found nowhere; with 0, 100 and 10,000 CLEO
// entries, for Vice City (16-bit texts) and San Andreas (key hashes). A CLEO list of 10,000
// entries must not make the main table's lookup slower by more than half:
//   GOAL lookup-cleo-10000 <main hit with 10,000 CLEO entries / main hit with none> <= 1.5
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/settings.h"
#include "game/code_patch.h"
#include "game/game_data.h"
#include "game/game_memory.h"
#include "game/games.h"
#include "game/key_hash.h"
#include "game/release.h"
#include "standin/stand_in_memory.h"
#include "support/release_image.h"
#include "support/text_rows.h"
#include "text/key_array.h"
#include "text/replacements.h"
#include "text/stores.h"

namespace {

using namespace glossmill;

constexpr unsigned kMainRows = 5400;  // San Andreas's MAIN table; Vice City has about 2,500
constexpr unsigned kMissionRows = 150;
constexpr unsigned kKeysPerRound = 8192;  // keys looked up in turn

std::string Key(const char* prefix, unsigned i) {
    char key[16];
    std::snprintf(key, sizeof key, "%s%04u", prefix, i);
    return key;
}

testing::RowList Rows(const char* prefix, unsigned count) {
    testing::RowList rows;
    for (unsigned i = 0; i < count; ++i) {
        const std::string key = Key(prefix, i);
        rows.push_back(
            testing::Row(std::u16string(key.begin(), key.end()), u"A text of a typical length."));
    }
    return rows;
}

// A game with full tables, the mission table loaded, and `cleo` CLEO texts.
void PrepareGame(host::Game game, unsigned cleo) {
    host::ResetStandInGame();
    host::SelectGame(game);
    testing::PlaceSupportedRelease(game);
    if (const auto keyHash = host::KeyHashFunctionOfRunningRelease()) {
        host::PlaceStandInFunction(
            *keyHash,
            {nullptr, nullptr, [](const char* key) { return host::SanAndreasKeyHash(key); },
             nullptr, nullptr});
    }
    core::Settings().Reset();
    text::BuildKeyArray(Rows("MAIN", kMainRows), text::TablePairId::Main);
    text::BuildKeyArray(Rows("MISS", kMissionRows), text::TablePairId::Mission);
    *host::GamePtr<unsigned char>(host::TextManagerAddress() +
                                  (game == host::Game::SA ? 0x23 : 0x22)) = 1;
    text::ClearCleoTexts();
    for (unsigned i = 0; i < cleo; ++i) text::AppendCleoText(Key("CL", i), u"A CLEO text.");
}

enum class Where { Main, Mission, Cleo, Nowhere };

// Many keys in a random order, as a frame asks for many texts: a short cycle of keys would let
// the processor learn every branch of the search and measure a lookup the game never sees.
std::vector<std::string> KeysFor(Where where, unsigned cleo) {
    std::mt19937 random(1214);
    std::vector<std::string> keys;
    for (unsigned i = 0; i < kKeysPerRound; ++i) {
        const unsigned r = static_cast<unsigned>(random());
        switch (where) {
            case Where::Main:
                keys.push_back(Key("MAIN", r % kMainRows));
                break;
            case Where::Mission:
                keys.push_back(Key("MISS", r % kMissionRows));
                break;
            case Where::Cleo:
                keys.push_back(Key("cl", r % cleo));
                break;  // case ignored
            case Where::Nowhere:
                keys.push_back(Key("NONE", r % 10000));
                break;
        }
    }
    return keys;
}

void Lookup(benchmark::State& state, host::Game game, Where where) {
    const auto cleo = static_cast<unsigned>(state.range(0));
    PrepareGame(game, cleo);
    const std::vector<std::string> keys = KeysFor(where, cleo);
    std::size_t i = 0;
    for (auto _ : state) {
        const char* key = keys[i++ % keys.size()].c_str();
        if (game == host::Game::SA)
            benchmark::DoNotOptimize(text::GetTextReplacementSA(nullptr, key));
        else
            benchmark::DoNotOptimize(text::GetTextReplacement(nullptr, key));
    }
    text::ClearCleoTexts();
}

// Keeps the fastest time per iteration of every run, by name, besides printing as usual.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own reporter does.
    GoalReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            const double t = run.GetAdjustedRealTime();
            auto it = fastest_.find(name);
            if (it == fastest_.end())
                fastest_[name] = t;
            else
                it->second = std::min(it->second, t);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const double* Fastest(const std::string& name) const {
        auto it = fastest_.find(name);
        return it == fastest_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, double> fastest_;
};

const char* Name(host::Game game) {
    return host::Describe(game).shortName;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const struct {
        Where where;
        const char* name;
    } kinds[] = {{Where::Main, "main_hit"},
                 {Where::Mission, "mission_hit"},
                 {Where::Cleo, "cleo_hit"},
                 {Where::Nowhere, "miss"}};
    for (host::Game game : {host::Game::VC, host::Game::SA}) {
        for (const auto& kind : kinds) {
            const std::string name = std::string("lookup/") + Name(game) + "/" + kind.name;
            auto* b = benchmark::RegisterBenchmark(
                name.c_str(),
                [game, where = kind.where](benchmark::State& s) { Lookup(s, game, where); });
            if (kind.where != Where::Cleo) b->Arg(0);
            b->Arg(100)->Arg(10000);
            // The goal compares two of these on a shared machine: the fastest of several runs.
            if (kind.where == Where::Main) b->Repetitions(5);
        }
    }
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The worse of the two games.
    double ratio = 0;
    bool measured = false;
    for (host::Game game : {host::Game::VC, host::Game::SA}) {
        const std::string base = std::string("lookup/") + Name(game) + "/main_hit/";
        const double* none = reporter.Fastest(base + "0");
        const double* many = reporter.Fastest(base + "10000");
        if (!none || !many || *none <= 0) continue;
        ratio = std::max(ratio, *many / *none);
        measured = true;
    }
    if (measured)
        std::printf("GOAL lookup-cleo-10000 %.3f <= 1.5\n", ratio);
    else
        std::printf("GOAL lookup-cleo-10000 not measured (main_hit/0 and /10000 filtered out)\n");
    return 0;
}
