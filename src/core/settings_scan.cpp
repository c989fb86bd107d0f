/*
 * Scans a settings file's text line by line and reports, one call at a time, each place where the
 * profile rules read it differently from how it looks. The constructor chooses the text: ANSI
 * bytes are scanned where they lie, and any other encoding is converted once into decoded_, which
 * text_ then views. Next moves pos_ and line_ through that text and tracks the current section in
 * where_. It records the known keys met in [Settings] as bits of seenKeys_, and returns true with
 * one finding or false at the end. The key table serves both Next and IsSettingsKey.
 */
#include "core/settings_scan.h"

#include <iterator>

#include "encoding/letter_case.h"
#include "platform/profile_text.h"

namespace glossmill::core {
namespace {

struct KnownKey {
    std::string_view name;
    bool isText;  // read with GetPrivateProfileString: a comment after it becomes part of it
};

// A key's index in this table is its bit in seenKeys_, so the table can hold no more keys than
// unsigned has bits.
constexpr KnownKey kKnownKeys[] = {
    {"Enable", false},   {"GxtCsvPath", true},         {"SACharEncoding", false},
    {"FontTable", true}, {"EmptyTextFallback", false}, {"LanguageColumn", true},
};

// Linear search ignoring ASCII case: "ENABLE" gives 0, and a name not in the table gives -1.
int KnownKeyIndex(std::string_view key) {
    for (std::size_t i = 0; i < std::size(kKnownKeys); ++i) {
        if (encoding::EqualsIgnoringAsciiCase(kKnownKeys[i].name, key)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

bool IsSettingsKey(std::string_view key) {
    return KnownKeyIndex(key) >= 0;
}

// "C:x", "\x" and "/x" count as absolute, as does any text whose second character is a colon; ""
// and "a" do not.
bool IsAbsoluteSettingsPath(std::string_view path) {
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return true;
    return path.size() >= 2 && path[1] == ':';
}

// For ANSI bytes text_ views the caller's buffer, which must then outlive the scanner and its
// findings.
SettingsScanner::SettingsScanner(std::string_view fileBytes) : text_(fileBytes) {
    if (host::ProfileFileEncodingOf(fileBytes) != host::ProfileFileEncoding::Ansi) {
        decoded_ = host::ProfileFileText(fileBytes);
        text_ = decoded_;
    }
}

bool SettingsScanner::Next(SettingsFinding& finding) {
    using Line = host::ProfileLine;
    while (pos_ < text_.size()) {
        const std::string_view text = host::NextProfileLine(text_, pos_);
        ++line_;
        const Line line = host::ReadProfileLine(text);
        // The mark is checked only on the first line. The line is not taken as a section, so
        // seenSettings_ stays false and keys are skipped until a later section line.
        if (line_ == 1 && text.substr(0, 3) == "\xEF\xBB\xBF" &&
            host::ReadProfileLine(text.substr(3)).kind == Line::Kind::Section) {
            // The profile API takes the line for neither a section nor a key: the keys below it
            // belong to no section Glossmill reads.
            where_ = Where::Elsewhere;
            finding = {SettingsFinding::Kind::Utf8MarkBeforeSection, line_, "Settings"};
            return true;
        }
        if (line.kind == Line::Kind::Section) {
            // A repeated [Settings] is treated like any other section: it is reported and its keys
            // are skipped.
            if (encoding::EqualsIgnoringAsciiCase(line.name, "Settings") && !seenSettings_) {
                seenSettings_ = true;
                where_ = Where::InSettings;
                continue;
            }
            where_ = Where::Elsewhere;
            finding = {SettingsFinding::Kind::OtherSection, line_, line.name};
            return true;
        }
        // Blank lines, comments and other non-key lines give no finding.
        if (line.kind != Line::Kind::Key) continue;
        const std::string_view key = line.name;
        const std::string_view value = line.value;
        if (where_ == Where::Before) {
            finding = {SettingsFinding::Kind::KeyOutsideSection, line_, key};
            return true;
        }
        // Keys under a section already reported as unread are skipped without a finding of their
        // own.
        if (where_ != Where::InSettings) continue;
        const int known = KnownKeyIndex(key);
        if (known < 0) {
            finding = {SettingsFinding::Kind::UnknownKey, line_, key};
            return true;
        }
        // GxtCsvPath, index 1, uses bit 2; a second GxtCsvPath line finds it set, and its value is
        // never checked.
        const unsigned bit = 1u << known;
        if (seenKeys_ & bit) {
            finding = {SettingsFinding::Kind::RepeatedKey, line_, key};
            return true;
        }
        seenKeys_ |= bit;
        // From the second character on, a ';' or '#' after a space or tab counts as a comment:
        // "a.csv ;old" is reported, while "a;b" and ";x" are not.
        if (kKnownKeys[known].isText) {
            for (std::size_t i = 1; i < value.size(); ++i) {
                if ((value[i] == ';' || value[i] == '#') &&
                    (value[i - 1] == ' ' || value[i - 1] == '\t')) {
                    finding = {SettingsFinding::Kind::CommentAfterValue, line_, key};
                    return true;
                }
            }
        }
    }
    return false;
}

const char* DescribeSettingsFinding(SettingsFinding::Kind kind) {
    switch (kind) {
        case SettingsFinding::Kind::Utf8MarkBeforeSection:
            return "a UTF-8 mark before [Settings]: the section is not seen and every key in it "
                   "is ignored (save the file as ANSI)";
        case SettingsFinding::Kind::UnknownKey:
            return "unknown key, ignored";
        case SettingsFinding::Kind::RepeatedKey:
            return "key given again, ignored (the first one counts)";
        case SettingsFinding::Kind::KeyOutsideSection:
            return "key before any section, ignored (keys belong below [Settings])";
        case SettingsFinding::Kind::OtherSection:
            return "section not read (only the first [Settings] is)";
        case SettingsFinding::Kind::CommentAfterValue:
            return "a comment after the value becomes part of the value (put comments on a line "
                   "of their own)";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

}  // namespace glossmill::core
