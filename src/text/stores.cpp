#include "text/stores.h"

#include <deque>

namespace glossmill::text {
namespace {

struct CleoEntry {
    std::string key;
    std::u16string text;
};

std::deque<CleoEntry>& CleoList() {
    static std::deque<CleoEntry> list;
    return list;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The runtime's case-insensitive bounded compare over at most 8 characters, "C" locale.
bool KeysMatch(const char* a, const char* b) {
    for (int i = 0; i < 8; ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

}  // namespace

RowList& MainRows() {
    static RowList rows;
    return rows;
}

std::map<std::u16string, RowList>& MissionTableMap() {
    static std::map<std::u16string, RowList> map;
    return map;
}

void AppendCleoText(std::string_view key, std::u16string text) {
    CleoList().push_back({std::string(key), std::move(text)});
}

const char16_t* FindCleoText(const char* key) {
    if (!key) return nullptr;
    for (const CleoEntry& e : CleoList()) {
        if (KeysMatch(e.key.c_str(), key)) return e.text.c_str();
    }
    return nullptr;
}

void ClearCleoTexts() { CleoList().clear(); }

std::size_t CleoTextCount() { return CleoList().size(); }

}  // namespace glossmill::text
