/*
 * Decodes a settings file's bytes to UTF-8 and walks its lines once with the host profile-line
 * reader. Along the way it tracks which section it is in and which known keys it has met, stores
 * each accepted value into PluginSettings through the member pointers of kSettings, and records a
 * finding for each line used otherwise. The same table drives SettingsAsText, which writes values
 * back as text, and the messages of DescribeSettingsFinding. Keys seen are kept as one bit per
 * table row, which the static_assert bounds.
 */
#include "core/settings_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "encoding/letter_case.h"
#include "encoding/utf8.h"
#include "platform/os.h"
#include "platform/profile_text.h"

namespace glossmill::core {
namespace {

constexpr std::string_view kSection = kSettingsSection;
// The longest value the profile functions hand out: a 512-unit buffer and its terminating 0.
constexpr std::size_t kLongestValue = 511;

enum class SettingType {
    Flag,       // a number; 0 is off, anything else on
    Number,     // a number
    Text,       // a text; a comment after it becomes part of it
    FontTable,  // a text: 0, 1, or the name of a map file
};

using TextField = char (PluginSettings::*)[kTextSettingSize];

// One setting: its key (the one place it is spelled), how its value reads, where it goes, and what
// its default does, for the message of a file without [Settings].
struct Setting {
    std::string_view key;
    SettingType type;
    // In each row exactly one of flag, number and text is set; SettingsAsText picks the output
    // form by the first one that is not null.
    bool PluginSettings::*flag;
    std::int32_t PluginSettings::*number;
    TextField text;
    // Only LanguageColumn sets this.
    bool missingClears;  // a missing key empties the value (else it keeps the current one)
    bool sanAndreasOnly;
    const char* defaultMeaning;
};

// Row order is the order SettingsAsText writes keys in, and row i is bit i of the seen-keys mask.
constexpr Setting kSettings[] = {
    {"Enable", SettingType::Flag, &PluginSettings::Enable, nullptr, nullptr, false, false,
     "the texts are replaced"},
    {"GxtCsvPath", SettingType::Text, nullptr, nullptr, &PluginSettings::GxtCsvPath, false, false,
     "the CSV file of the Glossmill folder"},
    {"SACharEncoding", SettingType::Number, nullptr, &PluginSettings::SACharEncoding, nullptr,
     false, true, "texts in code page 1252"},
    {"FontTable", SettingType::FontTable, nullptr, nullptr, &PluginSettings::FontTable, false,
     false, "letters become font codes: every accented letter shows wrong"},
    {"EmptyTextFallback", SettingType::Flag, &PluginSettings::EmptyTextFallback, nullptr, nullptr,
     false, false, "an empty cell shows the american text of its row"},
    {"LanguageColumn", SettingType::Text, nullptr, nullptr, &PluginSettings::LanguageColumn, true,
     false, "the game's language picks the column"},
};
constexpr std::size_t kSettingCount = std::size(kSettings);
static_assert(kSettingCount <= 32, "the keys seen are kept as bits");

// A linear search ignoring ASCII case. It returns -1 for an unknown key, so a caller may index
// kSettings only with a key it knows is listed.
int SettingIndex(std::string_view key) {
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        if (encoding::EqualsIgnoringAsciiCase(kSettings[i].key, key)) return static_cast<int>(i);
    }
    return -1;
}

// The value's text as the profile functions hand it out: one pair of matching quotes removed, at
// most 511 UTF-16 units, never half a character.
std::string_view ProfileValue(std::string_view value) {
    // Needs at least two characters: 'abc' becomes abc, while a lone " and "abc' stay as written.
    if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    std::size_t units = 0, i = 0;
    while (i < value.size()) {
        const auto lead = static_cast<unsigned char>(value[i]);
        // The length comes from the lead byte alone; a stray continuation byte counts as one unit.
        // A four-byte character takes two units, as a UTF-16 pair does. Example: 510 ASCII letters
        // and then an emoji give 510 + 2 > 511, so the value is cut after the 510 letters.
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t width = length == 4 ? 2 : 1;
        if (units + width > kLongestValue) break;
        units += width;
        i += length;
    }
    // A sequence cut short at the end can carry i past the value's size; the min keeps substr
    // inside it.
    return value.substr(0, std::min(i, value.size()));
}

void CopyText(char* to, std::string_view from) {
    // Because of ProfileValue's 511-unit limit, a value holds at most 511 × 3 = 1533 bytes, so
    // this 1535-byte cut is only a bound.
    const std::size_t n = std::min(from.size(), kTextSettingSize - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

// Whether the value is a number written whole as GetPrivateProfileInt reads numbers (a comment
// after it, which that leaves aside too, aside).
bool IsWholeNumber(std::string_view value) {
    // The tail is dropped only when the first blank is followed by ; or #. "1 ; on" becomes "1",
    // while "1 x" stays and then fails.
    if (const std::size_t blank = value.find_first_of(" \t"); blank != std::string_view::npos) {
        const std::size_t next = value.find_first_not_of(" \t", blank);
        if (next != std::string_view::npos && (value[next] == ';' || value[next] == '#')) {
            value = value.substr(0, blank);
        }
    }
    std::size_t i = 0;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
    unsigned base = 10;
    // A prefix counts only when at least one character follows it. "0x1F" reads in base 16, but
    // "0x" alone stays decimal and fails at the x.
    if (value.size() > i + 2 && value[i] == '0') {
        // OR-ing with 0x20 lowers ASCII letters, so 0X and 0x are the same prefix.
        const char b = static_cast<char>(value[i + 1] | 0x20);
        base = b == 'x' ? 16 : b == 'o' ? 8 : b == 'b' ? 2 : 10;
        if (base != 10) i += 2;
    }
    // An empty value, a bare sign, or a sign followed only by a prefix is no number.
    if (i == value.size()) return false;
    for (; i < value.size(); ++i) {
        const char c = static_cast<char>(value[i] | 0x20);
        // 99 for any character that is not a hex digit fails every base.
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
        if (digit >= static_cast<int>(base)) return false;
    }
    return true;
}

bool IsYesOrNoWord(std::string_view value) {
    for (const std::string_view word : {"yes", "no", "true", "false", "on", "off"}) {
        if (encoding::EqualsIgnoringAsciiCase(word, value)) return true;
    }
    return false;
}

bool HasCommentAfter(std::string_view value) {
    // ; or # starts a comment only after a blank: "a;b" has none, while "a ;b" has one.
    for (std::size_t i = 1; i < value.size(); ++i) {
        if ((value[i] == ';' || value[i] == '#') && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
            return true;
        }
    }
    return false;
}

std::string Utf16FileText(std::string_view bytes, bool bigEndian) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Starts at 2 to skip the mark; an odd last byte is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(
            static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
    }
    // EncodeUtf8 stops at a 0 unit; a settings file holds none that matters.
    return encoding::EncodeUtf8(text);
}

}  // namespace

std::string SettingsFileText(std::string_view bytes, SettingsFileEncoding* encodingOut) {
    SettingsFileEncoding encoding = SettingsFileEncoding::Ansi;
    std::string text;
    // FF FE is little-endian and FE FF big-endian.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        const bool big = bytes[0] == '\xFE';
        encoding =
            big ? SettingsFileEncoding::Utf16BigEndian : SettingsFileEncoding::Utf16LittleEndian;
        text = Utf16FileText(bytes, big);
    } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding = SettingsFileEncoding::Utf8WithMark;
        text = encoding::EncodeUtf8(encoding::DecodeUtf8(bytes.substr(3)));
    } else if (encoding::IsValidUtf8(bytes) && std::any_of(bytes.begin(), bytes.end(), [](char c) {
                   return static_cast<unsigned char>(c) >= 0x80;
               })) {
        encoding = SettingsFileEncoding::Utf8;
        text = std::string(bytes);
    } else {
        // Everything else is read in the ANSI code page through the os layer.
        text = encoding::EncodeUtf8(os::AnsiToUtf16(bytes.data(), bytes.size()));
    }
    if (encodingOut) *encodingOut = encoding;
    return text;
}

SettingsFileRead ReadSettingsFile(std::string_view fileBytes, PluginSettings& settings) {
    using Kind = SettingsFinding::Kind;
    using Line = host::ProfileLine;
    SettingsFileRead read;
    const std::string text = SettingsFileText(fileBytes, &read.encoding);
    // Before: no section yet. InSettings: inside the first [Settings]. Elsewhere: after any other
    // section or after a repeated [Settings].
    enum class Where { Before, InSettings, Elsewhere } where = Where::Before;
    bool seenSection = false;
    unsigned seenKeys = 0;
    std::size_t enableLine = 0;
    std::size_t pos = 0, lineNumber = 0;
    const auto add = [&](Kind kind, std::string_view name, std::string_view value = {},
                         int readAs = 0) {
        read.findings.push_back({kind, lineNumber, std::string(name), std::string(value), readAs});
    };
    while (pos < text.size()) {
        const Line line = host::ReadProfileLine(host::NextProfileLine(text, pos));
        // Counted for every line, blank and comment lines too, so findings carry the file's
        // 1-based line numbers.
        ++lineNumber;
        if (line.kind == Line::Kind::Section) {
            const bool isSettings = encoding::EqualsIgnoringAsciiCase(line.name, kSection);
            if (isSettings && !seenSection) {
                seenSection = true;
                where = Where::InSettings;
                continue;
            }
            where = Where::Elsewhere;
            add(isSettings ? Kind::RepeatedSection : Kind::OtherSection, line.name);
            continue;
        }
        // Comment, blank and any other non-key lines are skipped here.
        if (line.kind != Line::Kind::Key) continue;
        if (where == Where::Before) {
            add(Kind::KeyOutsideSection, line.name);
            continue;
        }
        // Keys in other sections are skipped without a finding; only their section line was
        // reported.
        if (where != Where::InSettings) continue;
        const int index = SettingIndex(line.name);
        if (index < 0) {
            add(Kind::UnknownKey, line.name);
            continue;
        }
        const unsigned bit = 1u << index;
        // The bit is set before the value is looked at, so an empty first value still claims the
        // key. With "Enable=" and then "Enable=0", the second line is a RepeatedKey and Enable
        // keeps its current value.
        if (seenKeys & bit) {
            add(Kind::RepeatedKey, line.name);
            continue;
        }
        seenKeys |= bit;
        const Setting& setting = kSettings[index];
        const std::string_view value = ProfileValue(line.value);
        // Because the bit is already set, an empty LanguageColumn= keeps the current value instead
        // of clearing it at the end.
        if (value.empty()) continue;  // as missing
        switch (setting.type) {
            case SettingType::Flag:
            case SettingType::Number: {
                // ParseProfileInt gives the number the value starts with; the finding records that
                // number beside the text.
                const int number = host::ParseProfileInt(value);
                if (!IsWholeNumber(value)) add(Kind::NotANumber, line.name, value, number);
                if (setting.flag) {
                    settings.*setting.flag = number != 0;
                    if (setting.flag == &PluginSettings::Enable && number == 0) {
                        // Only a whole-number 0 records the line. "Enable=off" also reads as 0,
                        // but it is reported as NotANumber and resets enableLine to 0, so no
                        // Disabled finding follows.
                        enableLine = IsWholeNumber(value) ? lineNumber : 0;
                    }
                } else {
                    settings.*setting.number = number;
                }
                break;
            }
            case SettingType::FontTable:
                if (IsYesOrNoWord(value)) add(Kind::FontTableWord, line.name, value);
                // FontTable goes on to the same comment check and copy as a text setting.
                [[fallthrough]];
            case SettingType::Text:
                if (HasCommentAfter(value)) add(Kind::CommentAfterValue, line.name, value);
                CopyText(settings.*setting.text, value);
                break;
        }
    }
    // After the pass, each row that empties its value when missing and was never met is cleared.
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        if (kSettings[i].missingClears && !(seenKeys & (1u << i))) {
            (settings.*kSettings[i].text)[0] = '\0';
        }
    }
    if (enableLine != 0 && !settings.Enable) {
        // add reads lineNumber, so it is set to the Enable line. This finding is appended after
        // those of the pass.
        lineNumber = enableLine;
        add(Kind::Disabled, "Enable", "0");
    }
    if (!seenSection) {
        // 0 marks the whole file, and this finding is always the last one.
        lineNumber = 0;
        add(Kind::NoSettingsSection, kSection);
    }
    return read;
}

// True for the kinds where a value is read otherwise than written, or where the section is
// missing.
bool IsSettingsError(SettingsFinding::Kind kind) {
    using Kind = SettingsFinding::Kind;
    switch (kind) {
        case Kind::NoSettingsSection:
        case Kind::CommentAfterValue:
        case Kind::NotANumber:
        case Kind::FontTableWord:
            return true;
        default:
            return false;
    }
}

std::string DescribeSettingsFinding(const SettingsFinding& finding,
                                    const host::GameDescription& game) {
    using Kind = SettingsFinding::Kind;
    const std::string& name = finding.name;
    switch (finding.kind) {
        case Kind::NoSettingsSection: {
            std::string message =
                "no [Settings] section (misspelled?): every setting takes its default:";
            bool first = true;
            // Lists the default values, not the current ones. Each key comes from kSettings, so
            // SettingIndex always finds it here.
            for (const SettingText& s : SettingsAsText(PluginSettings{}, game)) {
                message += (first ? " " : "; ") + std::string(s.key) + "=" + s.value + " (" +
                           kSettings[SettingIndex(s.key)].defaultMeaning + ")";
                first = false;
            }
            return message;
        }
        case Kind::UnknownKey:
            return name + ": unknown key, ignored";
        case Kind::RepeatedKey:
            return name + ": key given again, ignored (the first one counts)";
        case Kind::KeyOutsideSection:
            return name + ": key before any section, ignored (keys belong below [Settings])";
        case Kind::OtherSection:
            return "[" + name + "]: section not read (Glossmill reads [Settings] only)";
        case Kind::RepeatedSection:
            return "[" + name + "]: a second [Settings], not read (the first one counts)";
        case Kind::CommentAfterValue:
            return name +
                   ": a comment after the value becomes part of the value (put comments on a "
                   "line of their own)";
        case Kind::NotANumber: {
            std::string message = name + "=" + finding.value + " is read as " +
                                  std::to_string(finding.readAs) + " (write a number";
            // The name comes from the file, so the index is tested before use; flag rows get the
            // extra hint "1 or 0".
            if (SettingIndex(name) >= 0 && kSettings[SettingIndex(name)].flag)
                message += ": 1 or 0";
            message += ")";
            if (encoding::EqualsIgnoringAsciiCase(name, "Enable") && finding.readAs == 0) {
                message += ": the game shows its own texts";
            }
            return message;
        }
        case Kind::FontTableWord:
            return name + "=" + finding.value + " is read as the name of a map file, " +
                   finding.value +
                   " (write 1: letters through the stock font table, or 0: font codes)";
        case Kind::Disabled:
            return "Enable=0: the game shows its own texts";
    }
    // Reached only for a value outside the listed kinds.
    return {};
}

std::vector<SettingText> SettingsAsText(const PluginSettings& settings,
                                        const host::GameDescription& game) {
    std::vector<SettingText> out;
    for (const Setting& s : kSettings) {
        // SACharEncoding is left out for a game that does not write that setting.
        if (s.sanAndreasOnly && !game.writesCharEncodingSetting) continue;
        out.push_back({s.key, s.flag     ? std::to_string((settings.*s.flag) ? 1 : 0)
                              : s.number ? std::to_string(settings.*s.number)
                                         : std::string(settings.*s.text)});
    }
    return out;
}

bool IsSettingsKey(std::string_view key) {
    return SettingIndex(key) >= 0;
}

bool IsAbsoluteSettingsPath(std::string_view path) {
    // A leading slash, or a colon as the second character, counts as absolute: "C:x", "\x" and
    // "/x" all do, while "ab:" does not.
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return true;
    return path.size() >= 2 && path[1] == ':';
}

}  // namespace glossmill::core
