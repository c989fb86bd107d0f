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

constexpr KnownKey kKnownKeys[] = {
    {"Enable", false},   {"GxtCsvPath", true},         {"SACharEncoding", false},
    {"FontTable", true}, {"EmptyTextFallback", false}, {"LanguageColumn", true},
};

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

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

bool IsAbsoluteSettingsPath(std::string_view path) {
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return true;
    return path.size() >= 2 && path[1] == ':';
}

SettingsScanner::SettingsScanner(std::string_view fileBytes) : text_(fileBytes) {
    if (host::ProfileFileEncodingOf(fileBytes) != host::ProfileFileEncoding::Ansi) {
        decoded_ = host::ProfileFileText(fileBytes);
        text_ = decoded_;
    }
}

bool SettingsScanner::Next(SettingsFinding& finding) {
    while (pos_ < text_.size()) {
        const std::size_t lineFeed = text_.find('\n', pos_);
        const std::size_t end = lineFeed == std::string_view::npos ? text_.size() : lineFeed;
        std::string_view line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        ++line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (line_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            const std::string_view rest = Trim(line.substr(3));
            if (!rest.empty() && rest[0] == '[') {
                // The profile API takes the line for neither a section nor a key: the keys below
                // it belong to no section Glossmill reads.
                where_ = Where::Elsewhere;
                finding = {SettingsFinding::Kind::Utf8MarkBeforeSection, line_, "Settings"};
                return true;
            }
        }
        const std::string_view content = Trim(line);
        if (content.empty() || content[0] == ';') continue;
        if (content[0] == '[') {
            std::string_view name = content.substr(1);
            name = Trim(name.substr(0, name.find(']')));
            if (encoding::EqualsIgnoringAsciiCase(name, "Settings") && !seenSettings_) {
                seenSettings_ = true;
                where_ = Where::InSettings;
                continue;
            }
            where_ = Where::Elsewhere;
            finding = {SettingsFinding::Kind::OtherSection, line_, name};
            return true;
        }
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trim(content.substr(0, equals));
        const std::string_view value = Trim(content.substr(equals + 1));
        if (where_ == Where::Before) {
            finding = {SettingsFinding::Kind::KeyOutsideSection, line_, key};
            return true;
        }
        if (where_ != Where::InSettings) continue;
        const int known = KnownKeyIndex(key);
        if (known < 0) {
            finding = {SettingsFinding::Kind::UnknownKey, line_, key};
            return true;
        }
        const unsigned bit = 1u << known;
        if (seenKeys_ & bit) {
            finding = {SettingsFinding::Kind::RepeatedKey, line_, key};
            return true;
        }
        seenKeys_ |= bit;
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
    return "";
}

}  // namespace glossmill::core
