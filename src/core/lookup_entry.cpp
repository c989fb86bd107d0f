/*
 * Keeps in one static Installed what start-up found at CText::Get's entry, and reads the entry
 * again at each load. InspectLookupEntry copies the entry's first seven bytes. It follows any jump
 * to tell Glossmill's own from another lookup, and compares bytes that are not a jump with the
 * release's known ones to tell Game from Foreign. TakeLookupEntry records the address only when
 * the bytes are not foreign, and RecheckLookupEntry does nothing without that record. When it
 * runs, it chains any other lookup it finds, writes Glossmill's jump again, and keeps foreign
 * bytes for LogLookupChain.
 */
#include "core/lookup_entry.h"

#include <algorithm>
#include <cstdio>

#include "game/code_patch.h"
#include "game/release.h"
#include "text/lookup_chain.h"

namespace glossmill::core {
namespace {

struct Installed {
    // The address is kept untranslated and translated again at each recheck.
    host::GameAddress lookup = 0;  // the lookup's address before translation; 0: not installed
    const void* own = nullptr;
    bool foreignSeen = false;  // the last check found foreign bytes
    std::array<std::uint8_t, 7> foreignBytes{};
};

Installed& State() {
    static Installed state;
    return state;
}

void Hex(LogLine& line, std::uint32_t value) {
    char text[16];
    // "0x" and eight hex digits with the terminator take 11 of the 16 bytes.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    line << text;
}

void Bytes(LogLine& line, const std::array<std::uint8_t, 7>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char text[4];
        // Each piece is at most " FF" and its terminator: 4 bytes.
        std::snprintf(text, sizeof text, "%s%02X", i ? " " : "", static_cast<unsigned>(bytes[i]));
        line << text;
    }
}

}  // namespace

LookupEntry InspectLookupEntry(host::GameAddress lookup, host::GameAddress own,
                               const host::GameRelease& release) {
    LookupEntry entry;
    const auto* bytes = host::GamePtr<const std::uint8_t>(lookup);
    // An unreadable address gives the default entry: Game, with all-zero bytes.
    if (!bytes) return entry;
    std::copy_n(bytes, entry.bytes.size(), entry.bytes.begin());
    if (const auto target = host::FollowJumps(lookup)) {
        entry.kind = *target == own ? LookupEntry::Kind::Own : LookupEntry::Kind::Other;
        entry.target = *target;
        return entry;
    }
    // When the release has no known bytes, any bytes that are not a jump count as Game.
    if (release.lookupEntry && *release.lookupEntry != entry.bytes) {
        entry.kind = LookupEntry::Kind::Foreign;
    }
    return entry;
}

LookupEntry TakeLookupEntry(host::GameAddress lookup, const void* own) {
    const host::GameRelease* release = host::RunningRelease();
    if (!release) return {};
    const LookupEntry entry = InspectLookupEntry(host::TranslateGameAddress(lookup),
                                                 host::FunctionAddress(own), *release);
    // With foreign bytes nothing is recorded, so later rechecks and logs skip this entry.
    if (entry.kind == LookupEntry::Kind::Foreign) return entry;
    // Only a jump to another lookup is chained; Game and Own clear the chain.
    text::ChainLookup(entry.kind == LookupEntry::Kind::Other ? entry.target : 0);
    State().lookup = lookup;
    State().own = own;
    return entry;
}

void LogLookupTaken(PluginLog& log, const LookupEntry& entry) {
    if (entry.kind == LookupEntry::Kind::Foreign) {
        LogLine line(log);
        line << "texts: not replaced: the game's text lookup CText::Get holds bytes that are "
                "neither the game's nor a jump (";
        Bytes(line, entry.bytes);
        line << "): another program changed it, and Glossmill leaves the game's texts alone";
    } else if (entry.kind == LookupEntry::Kind::Other) {
        LogLine line(log);
        line << "text lookup: another plug-in's jump was at CText::Get (to ";
        Hex(line, entry.target);
        line << "): Glossmill's jump goes in front of it and asks that lookup first";
    }
}

void RecheckLookupEntry() {
    Installed& state = State();
    const host::GameRelease* release = host::RunningRelease();
    if (state.lookup == 0 || !release) return;
    const host::GameAddress at = host::TranslateGameAddress(state.lookup);
    const LookupEntry entry = InspectLookupEntry(at, host::FunctionAddress(state.own), *release);
    // Each check sets the flag again, so foreign bytes that were later replaced by a jump stop
    // being reported.
    state.foreignSeen = entry.kind == LookupEntry::Kind::Foreign;
    switch (entry.kind) {
        case LookupEntry::Kind::Own:
            return;
        case LookupEntry::Kind::Foreign:
            state.foreignBytes = entry.bytes;
            return;
        case LookupEntry::Kind::Other:
            text::ChainLookup(entry.target);
            break;
        // The Game case falls through to the rewrite as well.
        case LookupEntry::Kind::Game:
            // The game's own bytes again (a plug-in put them back as it unloaded): nothing of
            // another plug-in's stays to ask.
            text::ChainLookup(0);
            break;
    }
    // Other and Game reach this call; the jump at the untranslated address points back at
    // Glossmill's lookup.
    host::RedirectJump(state.lookup, state.own, true);
}

void LogLookupChain(PluginLog& log) {
    const Installed& state = State();
    if (state.foreignSeen) {
        LogLine line(log);
        line << "text lookup: CText::Get now holds bytes that are neither a jump nor the game's (";
        Bytes(line, state.foreignBytes);
        line << "): another program changed it after Glossmill; its texts may not show";
    } else if (const host::GameAddress next = text::ChainedLookup()) {
        LogLine line(log);
        line << "text lookup: Glossmill's jump is at CText::Get and asks another plug-in's lookup "
                "(at ";
        Hex(line, next);
        line << ") first";
    }
}

void ForgetLookupEntry() {
    // The chain is cleared too, so the next game starts with nothing to ask.
    State() = Installed{};
    text::ChainLookup(0);
}

}  // namespace glossmill::core
