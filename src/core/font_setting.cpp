/*
 * Turns the FontTable setting into a font table. "0" or an empty value gives none, "1" gives the
 * game's stock table, and any other name is read and parsed as a map file. GameFontCodeUnits finds
 * the unit each font code takes in the active game's texts. GameFontText pairs those units with
 * the table and gives nothing unless both exist. ConvertRowsToFontCodes then rewrites rows through
 * that pairing.
 */
#include "core/font_setting.h"

#include <cstdio>

#include "game/code_patch.h"
#include "platform/os.h"
#include "sources/text_rows_convert.h"

namespace glossmill::core {
namespace {

constexpr const char* kGlossmillFolder = "quarnby_mods\\Glossmill\\";

// Strips only spaces and tabs at both ends; a null value counts as empty, so " 1\t" gives "1" and
// "  " gives "".
std::string Trimmed(const char* value) {
    std::string s = value ? value : "";
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Appends the file to `out`. It fails when the file cannot be opened, on a read error, or once
// `out` passes 1 MiB, and `out` keeps what was read before the failure.
bool ReadFile(const char* path, std::string& out) {
    std::FILE* file = os::OpenSharedUtf8(path, "rb");
    if (!file) return false;
    char buffer[4096];
    std::size_t n = 0;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        out.append(buffer, n);
        if (out.size() > (1u << 20)) ok = false;  // no map file of 255 lines is that large
        if (!ok) break;
    }
    ok = ok && !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

FontSetting FontTableOfSetting(const char* value, const host::GameDescription& game,
                               const char* mapFolder) {
    FontSetting setting;
    const std::string name = Trimmed(value);
    if (name.empty() || name == "0") return setting;
    if (name == "1") {
        setting.table = encoding::StockFontTable(game.stockFont);
        return setting;
    }
    const std::string relative = kGlossmillFolder + name;
    std::string joined;
    // With `mapFolder`, the name is joined to it directly; otherwise `fits` says whether the
    // game-relative path fit. When it does not, `mapFile` keeps the relative path for reporting
    // and the setting is marked unreadable.
    const bool fits = mapFolder ? (joined = mapFolder + name, true)
                                : host::GameRelativeUtf8Path(relative, joined);
    setting.mapFile = fits ? joined : relative;
    std::string bytes;
    if (!fits || !ReadFile(setting.mapFile.c_str(), bytes)) {
        setting.unreadable = true;
        return setting;
    }
    encoding::FontMap map = encoding::ParseFontMap(bytes);
    setting.table = map.table;
    setting.problems = std::move(map.problems);
    return setting;
}

std::optional<encoding::FontCodeUnits> GameFontCodeUnits(const host::GameDescription& game,
                                                         text::SanAndreasEncodingChoice encoding) {
    // When texts are not bytes, each font code stands for itself as its unit.
    if (!game.textsAreBytes) return encoding::SameValueUnits();
    switch (encoding.encoding) {
        case text::SanAndreasEncoding::Utf8:
            return std::nullopt;
        case text::SanAndreasEncoding::WindowsCodePage: {
            encoding::FontCodeUnits units{};
            // Each byte value is decoded alone through the code page. A byte that does not decode
            // to exactly one UTF-16 unit rejects the whole code page.
            for (unsigned code = 0; code < units.size(); ++code) {
                const char byte = static_cast<char>(code);
                const std::u16string unit = os::DecodeWithCodePage(encoding.codePage, &byte, 1);
                if (unit.size() != 1) return std::nullopt;
                units[code] = unit[0];
            }
            return units;
        }
        case text::SanAndreasEncoding::CodePage1252:
            break;
    }
    // Code page 1252 breaks out of the switch to reach this line.
    return encoding::CodePage1252Units();
}

std::optional<encoding::FontText> GameFontText(const FontSetting& font,
                                               text::SanAndreasEncodingChoice encoding) {
    if (!font.table) return std::nullopt;
    // The units come from the active game, not from a game passed in.
    const auto units = GameFontCodeUnits(host::ActiveGame(), encoding);
    if (!units) return std::nullopt;
    return encoding::FontText(*font.table, *units);
}

void ConvertRowsToFontCodes(sources::TextRows& rows, const encoding::FontText& letters) {
    rows = sources::TextRowsInFontCodes(rows, letters);
}

}  // namespace glossmill::core
