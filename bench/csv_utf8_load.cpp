// Reading a CSV file saved without a mark, of the size of a full San Andreas catalogue (16,600
// rows, six language columns with accented letters): as sound UTF-8, as UTF-8 with one byte from
// code page 1252 pasted in, and saved in code page 1252 throughout; each read from memory into
// rows, and decoded alone. Prints MB/s per benchmark.
#include <benchmark/benchmark.h>

#include <iostream>
#include <random>
#include <string>

#include "encoding/utf8.h"
#include "game/games.h"
#include "sources/csv_reader.h"

namespace {

using namespace glossmill;

constexpr int kRows = 16600;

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

std::string gSound, gOneStray, gAnsi;

void Read(benchmark::State& state, const std::string& bytes) {
    sources::TextRows rows;
    const sources::CsvReadOptions options{5, host::Game::SA};
    for (auto _ : state) {
        if (!sources::ReadCustomTextCsvContent(bytes, options, rows)) state.SkipWithError("read");
        benchmark::DoNotOptimize(rows.Main().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void Decode(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        std::u16string text = sources::DecodeCsvContent(bytes);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ReadUtf8(benchmark::State& state) {
    Read(state, gSound);
}
void BM_ReadUtf8OneStrayByte(benchmark::State& state) {
    Read(state, gOneStray);
}
void BM_ReadAnsi(benchmark::State& state) {
    Read(state, gAnsi);
}
void BM_DecodeUtf8(benchmark::State& state) {
    Decode(state, gSound);
}
void BM_DecodeUtf8OneStrayByte(benchmark::State& state) {
    Decode(state, gOneStray);
}

BENCHMARK(BM_ReadUtf8)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadUtf8OneStrayByte)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadAnsi)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_DecodeUtf8)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_DecodeUtf8OneStrayByte)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    gSound = MakeUtf8File();
    gAnsi = To1252(gSound);
    // A letter typed in a 1252 program into a row two thirds down.
    gOneStray = gSound;
    gOneStray.insert(gOneStray.find("\r\n", gSound.size() * 2 / 3) + 2, "MAIN,,ADDED,caf\xE9\r\n");
    std::cout << "file: " << kRows << " rows, " << gSound.size() << " bytes" << std::endl;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
