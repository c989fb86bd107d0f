// The stand-in game of the text tests (64-bit): a fresh window with the game selected (III:
// release 1.0 recognised), San Andreas's key-hash function at its address, an engine that a test
// can install, and the plug-in's text stores and settings back to their start.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "core/settings.h"
#include "game/code_patch.h"
#include "game/game_data.h"
#include "game/game_memory.h"
#include "game/games.h"
#include "game/key_hash.h"
#include "game/release.h"
#include "standin/stand_in_memory.h"
#include "support/own_heap.h"
#include "support/release_image.h"
#include "support/text_rows.h"
#include "text/game_encoding.h"
#include "text/game_structs.h"
#include "text/kept_texts.h"
#include "text/key_array.h"
#include "text/stores.h"
#include "text/table_pairs.h"

namespace glossmill::testing {

// An engine allocator in the window: its object holds two function addresses that lead to these
// counters; its blocks come from a region of their own.
struct StandInEngine {
    static constexpr host::GameAddress kObject = 0x01000000u;
    static constexpr host::GameAddress kAllocateFunction = 0x01000800u;
    static constexpr host::GameAddress kFreeFunction = 0x01000810u;
    static constexpr host::GameAddress kHeap = 0x30000000u;

    std::set<host::GameAddress> live;
    unsigned allocations = 0;
    unsigned frees = 0;
    unsigned badFrees = 0;  // pointers it never handed out
    std::uint32_t lastHint = 0;
    long allocationsAllowed = -1;  // -1: never fails
    host::GameAddress next = kHeap;
};

class TextGame {
public:
    explicit TextGame(host::Game game) {
        host::ResetStandInGame();
        host::SelectGame(game);
        PlaceSupportedRelease(game);
        core::Settings().Reset();
        text::UseSanAndreasEncoding(text::SanAndreasEncoding::CodePage1252);
        text::ClearCleoTexts();
        text::CustomTextRows() = {};
        text::ForgetKeptTexts();
        text::PluginOwnedTablePairs() = {};
        if (const auto keyHash = host::KeyHashFunctionOfRunningRelease()) {
            host::PlaceStandInFunction(
                *keyHash,
                {nullptr, nullptr, [](const char* key) { return host::SanAndreasKeyHash(key); },
                 nullptr, nullptr});
        }
    }
    ~TextGame() {
        text::ClearCleoTexts();
        core::Settings().Reset();
        text::UseSanAndreasEncoding(text::SanAndreasEncoding::CodePage1252);
        LimitOwnAllocations(-1);
    }
    TextGame(const TextGame&) = delete;
    TextGame& operator=(const TextGame&) = delete;

    void InstallEngine() {
        const host::EngineAllocatorLayout& a = host::ActiveGame().engineAllocator;
        Put32(StandInEngine::kObject + a.allocateOffset, StandInEngine::kAllocateFunction);
        Put32(StandInEngine::kObject + a.freeOffset, StandInEngine::kFreeFunction);
        Put32(EnginePointer(), StandInEngine::kObject);
        host::PlaceStandInFunction(
            StandInEngine::kAllocateFunction,
            {[this](std::uint32_t size, std::uint32_t hint) -> host::GameAddress {
                 StandInEngine& e = engine;
                 if (e.allocationsAllowed == 0) return 0;
                 if (e.allocationsAllowed > 0) --e.allocationsAllowed;
                 const host::GameAddress at = e.next;
                 e.next += (size + 15u) & ~15u;
                 ++e.allocations;
                 e.lastHint = hint;
                 e.live.insert(at);
                 return at;
             },
             nullptr, nullptr, nullptr, nullptr});
        host::PlaceStandInFunction(StandInEngine::kFreeFunction, {nullptr,
                                                                  [this](host::GameAddress at) {
                                                                      ++engine.frees;
                                                                      if (!engine.live.erase(at))
                                                                          ++engine.badFrees;
                                                                  },
                                                                  nullptr, nullptr, nullptr});
    }
    // The engine-global pointer becomes null: the game has no engine (yet, or any more).
    void RemoveEngine() { Put32(EnginePointer(), 0); }
    // The running release's engine-global pointer.
    static host::GameAddress EnginePointer() {
        return host::TranslateGameAddress(*host::RunningRelease()->enginePointer);
    }

    static void Put32(host::GameAddress at, std::uint32_t value) {
        std::memcpy(host::GamePtr<void>(at), &value, sizeof value);
    }
    static std::uint32_t Get32(host::GameAddress at) {
        std::uint32_t v;
        std::memcpy(&v, host::GamePtr<void>(at), sizeof v);
        return v;
    }
    static std::uint16_t Get16(host::GameAddress at) {
        std::uint16_t v;
        std::memcpy(&v, host::GamePtr<void>(at), sizeof v);
        return v;
    }
    // The text manager object's address and one of its fields.
    static host::GameAddress Manager() { return host::TextManagerAddress(); }

    StandInEngine engine;
};

// A game string of 16-bit characters as UTF-16, for comparisons.
inline std::u16string Wide(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}

}  // namespace glossmill::testing
