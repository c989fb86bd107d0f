#include "pe/stand_in_cleo.h"

#include <dirent.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "pe/scenario.h"
#include "pe/windows_memory.h"

namespace glossmill::pe {
namespace {

// Where the III/VC CLEO library rebuilds Vice City's first seven bytes, followed by a jump back
// to the eighth (Game.cpp: 0x584DA2 on 1.0, 0x584DC2 on 1.1, 0x584BD2 on Steam).
std::uint32_t RebuiltEntryVC(int code) {
    return code == 100 ? 0x584DA2 : code == 110 ? 0x584DC2 : 0x584BD2;
}

// Blocks of its own, filled with 0xDD when freed, so that a text read after its free shows.
void* Allocate(std::size_t size) {
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::size_t)));
    *block = size;
    return block + 1;
}
void Free(void* p) {
    if (!p) return;
    auto* block = static_cast<std::size_t*>(p) - 1;
    std::memset(p, 0xDD, *block);
    std::free(block);
}

// The III/VC library's list entry: a key of at most 7 bytes and the text, widened byte by byte
// and ended by two 0 units; the newest entry first.
struct WideEntry {
    char key[8];
    char16_t* text;
};
// CLEO 4/5's map entry: the upper-cased key, the text's bytes; `fromFile` texts cannot be
// replaced at run time.
struct ByteEntry {
    char* text;
    bool fromFile;
};

struct Cleo {
    const ReleaseFacts* release = nullptr;
    std::string folder;
    CleoFallback fallback = CleoFallback::Game;
    std::vector<WideEntry> wide;  // newest last; searched from the back
    std::map<std::string, ByteEntry> bytes;
    unsigned calls = 0;
    unsigned depth = 0;
    unsigned deepest = 0;
};
Cleo& State() {
    static Cleo cleo;
    return cleo;
}

std::uint32_t Address(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

void WriteCode(std::uint32_t at, const void* bytes, std::size_t size) {
    const std::uint32_t page = at & ~0xFFFu;
    const std::uint32_t end = (at + static_cast<std::uint32_t>(size) + 0xFFFu) & ~0xFFFu;
    SetPages(page, end, kPageExecuteReadWrite);
    std::memcpy(reinterpret_cast<void*>(at), bytes, size);
    SetPages(page, end, kPageExecuteRead);
}

void WriteJump(std::uint32_t at, std::uint32_t target) {
    unsigned char jump[5] = {0xE9};
    const std::uint32_t displacement = target - (at + 5);
    std::memcpy(jump + 1, &displacement, 4);
    WriteCode(at, jump, sizeof jump);
}

void AddWide(const char* key, const char* text, std::size_t length) {
    WideEntry entry{};
    std::strncpy(entry.key, key, 7);
    entry.text = static_cast<char16_t*>(Allocate((length + 2) * sizeof(char16_t)));
    for (std::size_t i = 0; i < length; ++i) entry.text[i] = static_cast<unsigned char>(text[i]);
    entry.text[length] = entry.text[length + 1] = 0;
    State().wide.push_back(entry);
}

// AddFxt: a key already there keeps its text, unless both are run-time texts.
bool AddBytes(const char* key, const char* text, bool fromFile) {
    std::string upper = key;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto& map = State().bytes;
    const auto found = map.find(upper);
    if (found != map.end() && (fromFile || found->second.fromFile)) return false;
    char* copy = static_cast<char*>(Allocate(std::strlen(text) + 1));
    std::strcpy(copy, text);
    if (found != map.end()) {
        Free(found->second.text);
        found->second.text = copy;
    } else {
        map[upper] = ByteEntry{copy, fromFile};
    }
    return true;
}

// Fxt.cpp LoadFxtFile: per line, a key from the first character that is not a space or tab up to
// the next one (a line whose key would start at ';', '#' or the line's end holds none), then the
// text from the next character that is not a space or tab (or after `\$`) to the line's end.
void ReadFileWide(const std::string& bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        std::size_t k = 0;
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
        if (k >= line.size() || line[k] == '\r' || line[k] == ';' || line[k] == '#') continue;
        std::size_t keyEnd = k + 1;
        while (keyEnd < line.size() && line[keyEnd] != ' ' && line[keyEnd] != '\t') {
            if (line[keyEnd] == '\r' || line[keyEnd] == ';' || line[keyEnd] == '#') break;
            ++keyEnd;
        }
        if (keyEnd >= line.size() || (line[keyEnd] != ' ' && line[keyEnd] != '\t')) continue;
        std::size_t t = keyEnd + 1;
        while (t < line.size() && line[t] != '\r') {
            if (line[t] == '\\' && t + 1 < line.size() && line[t + 1] == '$') {
                t += 2;
                break;
            }
            if (line[t] != ' ' && line[t] != '\t') break;
            ++t;
        }
        if (t >= line.size() || line[t] == '\r') continue;
        std::size_t textEnd = t + 1;
        while (textEnd < line.size() && line[textEnd] != '\r' && line[textEnd] != '\0') ++textEnd;
        const std::string key = line.substr(k, keyEnd - k);
        const std::string text = line.substr(t, textEnd - t);
        AddWide(key.c_str(), text.c_str(), text.size());
    }
}

// CTextManager::ParseFxtFile: lines of at most 255 characters (a longer one ends the file), read
// in text mode; the key runs to the first white space, a '#' or "//" before it makes the line a
// comment; the text is everything after that one character, empty when it starts with '#'.
void ReadFileBytes(const std::string& bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 255) return;
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (line[k] == '#') break;
            if (line[k] == '/' && k + 1 < line.size() && line[k + 1] == '/') break;
            if (std::isspace(static_cast<unsigned char>(line[k]))) {
                std::string text = line.substr(k + 1);
                if (!text.empty() && text[0] == '#') text.clear();
                AddBytes(line.substr(0, k).c_str(), text.c_str(), true);
                break;
            }
        }
    }
}

void ReadFolder() {
    Cleo& cleo = State();
    const std::string folder = cleo.folder + "/CLEO/CLEO_TEXT";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".fxt") == 0) names.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : names) {
        const std::string bytes = ReadFile(folder + "/" + name);
        if (cleo.release->game == GameId::SA)
            ReadFileBytes(bytes);
        else
            ReadFileWide(bytes);
    }
}

void FreeAll() {
    Cleo& cleo = State();
    for (WideEntry& e : cleo.wide) Free(e.text);
    cleo.wide.clear();
    for (auto& [key, e] : cleo.bytes) Free(e.text);
    cleo.bytes.clear();
}

struct Nesting {
    Nesting() {
        Cleo& c = State();
        ++c.calls;
        if (++c.depth > c.deepest) c.deepest = c.depth;
    }
    ~Nesting() { --State().depth; }
};

using WideLookup = const char16_t*(__attribute__((thiscall)) *)(void*, const char*);
using ByteSearch = const char*(__attribute__((thiscall)) *)(void*, const char*, bool*);

// CustomText::GetText, entered as the game enters CText::Get (ECX, the key on the stack).
const char16_t* __attribute__((fastcall)) GetTextWide(void* text, int, const char* key) {
    const Nesting nesting;
    Cleo& cleo = State();
    for (auto e = cleo.wide.rbegin(); e != cleo.wide.rend(); ++e) {
        if (strcasecmp(e->key, key) == 0) return e->text;
    }
    const ReleaseFacts& r = *cleo.release;
    std::uint32_t fallback =
        r.game == GameId::VC ? RebuiltEntryVC(r.code) : testing::GameKeyArraySearch(r);
    if (cleo.fallback == CleoFallback::GameEntry) fallback = r.lookup;
    return reinterpret_cast<WideLookup>(fallback)(text, key);
}

// CText__locate of CLEO 4/5.
const char* __attribute__((fastcall)) GetTextBytes(void* text, int, const char* key) {
    const Nesting nesting;
    Cleo& cleo = State();
    if (*key == '\0' || *key == ' ') return "";
    std::string upper = key;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto found = cleo.bytes.find(upper);
    if (found != cleo.bytes.end()) return found->second.text;
    if (cleo.fallback == CleoFallback::GameEntry) {
        using Lookup = const char*(__attribute__((thiscall))*)(void*, const char*);
        return reinterpret_cast<Lookup>(cleo.release->lookup)(text, key);
    }
    const auto search = reinterpret_cast<ByteSearch>(testing::GameKeyArraySearch(*cleo.release));
    bool inMain = false;
    const char* result = search(text, key, &inMain);
    if (!inMain) {
        const auto* object = static_cast<const unsigned char*>(text);
        if (object[0x23] != 0) {  // the mission table is loaded
            bool inMission = false;
            result = search(const_cast<unsigned char*>(object) + 0x10, key, &inMission);
            if (!inMission) return "";
        }
    }
    return result;
}

}  // namespace

void InstallStandInCleo(const ReleaseFacts& release, const std::string& folderHost,
                        CleoFallback fallback) {
    FreeAll();
    Cleo& cleo = State();
    cleo.release = &release;
    cleo.folder = folderHost;
    cleo.fallback = fallback;
    cleo.calls = cleo.depth = cleo.deepest = 0;
    if (release.game == GameId::VC) {
        // The rebuilt first seven bytes, then a jump to the eighth.
        const std::uint32_t rebuilt = RebuiltEntryVC(release.code);
        WriteCode(rebuilt, testing::kLookupEntryVC.data(), testing::kLookupEntryVC.size());
        WriteJump(rebuilt + 7, release.lookup + 7);
    }
    WriteJump(release.lookup,
              Address(release.game == GameId::SA ? reinterpret_cast<const void*>(&GetTextBytes)
                                                 : reinterpret_cast<const void*>(&GetTextWide)));
    ReadFolder();
}

void StandInCleoAddText(const char* key, const char* text) {
    if (State().release->game == GameId::SA)
        AddBytes(key, text, false);
    else
        AddWide(key, text, std::strlen(text));
}

void StandInCleoReload() {
    FreeAll();
    ReadFolder();
}

unsigned StandInCleoCalls() {
    return State().calls;
}

unsigned StandInCleoDeepest() {
    return State().deepest;
}

}  // namespace glossmill::pe
