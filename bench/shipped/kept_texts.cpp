// The memory a translator's evening leaves behind on Grand Theft Auto III 1.1, whose messages the
// plug-in cannot clear, so that every text the game was given is kept for as long as the game
// runs: 50 language changes through the five languages of a catalogue the size of III's (2,650
// keys), each after 1 % of the CSV file's rows were edited in every language. Each change runs the
// plug-in's own text unload and load (core::UnloadTextReplacement, core::LoadTextReplacement), as
// the game's menu calls them, against a stand-in of release 1.1 with its engine allocator; built
// like the other shipped-path benchmarks, with the plug-ins' options.
//
// Prints
//   GOAL kept-texts-after-50-language-changes <ratio> <= 2.0
// the memory the plug-in holds for the texts after the 50 changes (the engine's blocks it was given
// and not freed, and its own heap beyond what it held before the first load, less the rows of the
// last CSV read, which every release holds alike and which are printed apart) divided by the size
// of the five languages' tables, each counted once (its key array and its text block, as a text
// load builds them).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/text_load.h"
#include "game/code_patch.h"
#include "game/game_memory.h"
#include "game/games.h"
#include "game/release.h"
#include "platform/os.h"
#include "support/csv_files.h"
#include "support/game_folder.h"
#include "text/key_array.h"
#include "text/stores.h"
#include "timing.h"

#if UINTPTR_MAX > 0xFFFFFFFFu
#include "standin/stand_in_memory.h"
#else
#include <sys/mman.h>
#endif

#include "counted_heap.h"

namespace {

using namespace glossmill;
using host::GameAddress;

constexpr int kKeys = 2650;
constexpr int kLanguages = 5;
constexpr int kChanges = 50;
constexpr int kEditedRows = kKeys / 100;  // 1 % of the rows, in every language

// III 1.1, at the executable's usual base: the facts the benchmark's stand-in needs.
constexpr GameAddress kSignatureAt = 0x5C2130;
constexpr std::uint32_t kSignature = 0x53E58955;
constexpr GameAddress kEnginePointer = 0x661228;
constexpr GameAddress kLanguageAt = 0x9413F0;

// The engine allocator's blocks given and not freed, and their bytes.
std::map<GameAddress, std::uint32_t> g_engineBlocks;
std::size_t g_engineBytes = 0;

void NoteAllocated(GameAddress at, std::uint32_t size) {
    if (at == 0) return;
    g_engineBlocks[at] = size;
    g_engineBytes += size;
}

void NoteFreed(GameAddress at) {
    const auto it = g_engineBlocks.find(at);
    if (it == g_engineBlocks.end()) return;
    g_engineBytes -= it->second;
    g_engineBlocks.erase(it);
}

void Put32(GameAddress at, std::uint32_t value) {
    std::memcpy(host::GameToHost(at), &value, 4);
}

#if UINTPTR_MAX > 0xFFFFFFFFu
// The 64-bit build: the stand-in window, the engine's functions placed at game addresses.
constexpr GameAddress kEngineObject = 0x01000000u;
constexpr GameAddress kAllocate = 0x01000800u;
constexpr GameAddress kFree = 0x01000810u;

void PlaceGame() {
    host::ResetStandInGame();
    host::PlaceStandInFunction(kAllocate, {[](std::uint32_t size, std::uint32_t) {
                                               const GameAddress at =
                                                   host::StandInHeapAllocate(size);
                                               NoteAllocated(at, size);
                                               return at;
                                           },
                                           nullptr, nullptr, nullptr, nullptr});
    host::PlaceStandInFunction(kFree, {nullptr,
                                       [](GameAddress at) {
                                           NoteFreed(at);
                                           host::StandInHeapFree(at);
                                       },
                                       nullptr, nullptr, nullptr});
    Put32(kEngineObject + 0x130, kAllocate);
    Put32(kEngineObject + 0x134, kFree);
    Put32(kEnginePointer, kEngineObject);
}
#else
// The 32-bit build: the game's image range mapped at its real addresses, the engine's functions
// called through the engine object as the game's are.
alignas(16) unsigned char g_engineObject[0x200];

void* __attribute__((cdecl)) EngineAllocate(std::uint32_t size) {
    void* p = std::malloc(size ? size : 1);
    if (p) NoteAllocated(static_cast<GameAddress>(reinterpret_cast<std::uintptr_t>(p)), size);
    return p;
}

void __attribute__((cdecl)) EngineFree(void* p) {
    NoteFreed(host::HostToGame(p));
    std::free(p);
}

void PlaceGame() {
    constexpr GameAddress kBegin = 0x400000, kEnd = 0x1000000;
    void* image = mmap(host::GameToHost(kBegin), kEnd - kBegin, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (image == MAP_FAILED) std::abort();
    const GameAddress object = host::HostToGame(g_engineObject);
    Put32(object + 0x130, host::HostToGame(reinterpret_cast<const void*>(&EngineAllocate)));
    Put32(object + 0x134, host::HostToGame(reinterpret_cast<const void*>(&EngineFree)));
    Put32(kEnginePointer, object);
}
#endif

const char* const kColumns[kLanguages] = {"american", "french", "german", "italian", "spanish"};

std::u16string Widen(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// A text of game-like length: words, now and then a comma or a token.
std::u16string MakeText(std::mt19937& rng) {
    static const char* const kWords[] = {"the",    "car",  "~r~mission~w~", "Liberty", "City",
                                         "you",    "go",   "back",          "to",      "the",
                                         "~1~",    "cash", "Salvatore",     "and",     "gun",
                                         "police", "boat", "Staunton",      "bridge",  "job"};
    std::uniform_int_distribution<int> words(1, 12);
    std::uniform_int_distribution<int> pick(0, std::size(kWords) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::u16string text;
    const int n = words(rng);
    for (int i = 0; i < n; ++i) {
        if (i) text += percent(rng) < 4 ? u", " : u" ";
        text += Widen(kWords[pick(rng)]);
    }
    return text;
}

struct Catalogue {
    std::vector<std::string> keys;
    std::vector<std::vector<std::u16string>> texts;  // [row][language]

    std::string File() const {
        std::u16string text = u"Table,KeyHash,KeyName";
        for (const char* column : kColumns) text += u"," + Widen(column);
        text += u"\r\n";
        for (std::size_t r = 0; r < keys.size(); ++r) {
            text += u"MAIN,," + Widen(keys[r]);
            for (const std::u16string& t : texts[r]) text += u"," + testing::CsvQuote(t);
            text += u"\r\n";
        }
        return testing::Utf16File(text);
    }
};

Catalogue MakeCatalogue(std::mt19937& rng) {
    Catalogue c;
    for (int r = 0; r < kKeys; ++r) {
        char key[9];
        std::snprintf(key, sizeof key, "K%c%05d", 'A' + r % 26, r);
        c.keys.push_back(key);
        std::vector<std::u16string> row;
        // Each language's text its own, so that no text is shared between languages.
        for (int l = 0; l < kLanguages; ++l)
            row.push_back(MakeText(rng) + u" " + Widen(kColumns[l]));
        c.texts.push_back(std::move(row));
    }
    return c;
}

// The bytes of the main table a text load builds from the rows just read: a 12-byte entry per
// key, each text with its two 0 units.
std::size_t TableBytes() {
    std::size_t bytes = 0;
    for (const sources::TextRow& row : text::CustomTextRows().Main()) {
        bytes += 12 + (row.text.size() + text::kWideTerminators) * sizeof(char16_t);
    }
    return bytes;
}

void SetLanguage(int number) {
    *host::GamePtr<std::int8_t>(kLanguageAt) = static_cast<std::int8_t>(number);
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Run run = bench::RunOf(argc, argv);
    if (run == bench::Run::Probe) return 0;

    host::SelectGame(host::Game::III);
    PlaceGame();
    Put32(kSignatureAt, kSignature);
    host::ForgetRunningRelease();
    if (!host::RunningRelease() || host::RunningRelease()->code != 110) {
        std::cout << "GOAL kept-texts-after-50-language-changes not measured (III 1.1 not "
                     "recognised)"
                  << std::endl;
        return 1;
    }
    testing::TempGameFolder folder;
    host::SetGameFolder(folder.Path().c_str());
    folder.Write("quarnby_mods\\Glossmill\\glossmill.ini",
                 "[Settings]\r\nEnable=1\r\nGxtCsvPath=quarnby_mods\\Glossmill\\gxt.csv\r\n"
                 "FontTable=0\r\n");
    std::mt19937 rng(20251215);
    Catalogue catalogue = MakeCatalogue(rng);
    const std::string csv = "quarnby_mods\\Glossmill\\gxt.csv";
    folder.Write(csv, catalogue.File());

    // The tables of the five languages, each counted once, as the first load of each builds it.
    const std::size_t heapBefore = g_live;
    std::size_t tables = 0;
    for (int l = 0; l < kLanguages; ++l) {
        SetLanguage(l);
        core::UnloadTextReplacement(nullptr);
        core::LoadTextReplacement(nullptr);
        tables += TableBytes();
    }
    if (text::CustomTextRows().Main().size() != static_cast<std::size_t>(kKeys)) {
        std::cout << "GOAL kept-texts-after-50-language-changes not measured (the catalogue did "
                     "not read back whole)"
                  << std::endl;
        return 1;
    }

    std::uniform_int_distribution<int> row(0, kKeys - 1);
    int edits = 0;
    for (int change = 0; change < kChanges; ++change) {
        for (int e = 0; e < kEditedRows; ++e) {
            auto& texts = catalogue.texts[static_cast<std::size_t>(row(rng))];
            for (std::u16string& t : texts)
                t = u"edit " + Widen(std::to_string(++edits)) + u" " + t;
        }
        folder.Write(csv, catalogue.File());
        SetLanguage(change % kLanguages);
        core::UnloadTextReplacement(nullptr);
        core::LoadTextReplacement(nullptr);
    }
    const std::size_t heap = g_live - heapBefore;
    // The rows of the last CSV read (the file's decoded text, all its languages, which the rows
    // point into) are held on every release, kept texts or not, and do not grow with the loads:
    // they are measured apart and left out of the goal.
    text::CustomTextRows() = {};
    const std::size_t rows = heap - (g_live - heapBefore);
    const std::size_t held = heap - rows + g_engineBytes;
    std::cout << "III 1.1, " << kKeys << " keys in " << kLanguages << " languages, " << kChanges
              << " language changes with " << kEditedRows << " rows edited before each; "
              << sizeof(void*) * 8 << "-bit build" << std::endl;
    std::cout << "held: engine blocks " << g_engineBytes << " bytes in " << g_engineBlocks.size()
              << " blocks, own heap " << heap - rows << " bytes beside the CSV read's rows ("
              << rows << " bytes); the five tables once: " << tables << " bytes" << std::endl;
    std::printf("(with the CSV read's rows counted too: %.2f of the five tables)\n",
                static_cast<double>(held + rows) / static_cast<double>(tables));
    std::printf("GOAL kept-texts-after-50-language-changes %.2f <= 2.0\n",
                static_cast<double>(held) / static_cast<double>(tables));
    return 0;
}
