// What the settings file holds that the plug-in will not use as its writer meant: read over the
// file's text with the profile API's own rules (lines, sections, keys), without a file in sight.
// The plug-in's log and the tool's check both report from it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glossmill::core {

struct SettingsFinding {
    enum class Kind {
        Utf8MarkBeforeSection,  // EF BB BF right before "[Settings]": the section is not seen
        UnknownKey,             // a key of [Settings] that Glossmill does not read
        RepeatedKey,            // a key met again in [Settings]: the first one counts
        KeyOutsideSection,      // a key line before any section
        OtherSection,           // a section other than the first [Settings]: never read
        CommentAfterValue,      // "; ..." or "# ..." after a text value: read as part of it
    };
    Kind kind;
    std::size_t line = 0;   // 1-based
    std::string_view name;  // the key or section, as written
};

// Whether Glossmill reads `key` of [Settings] (letter case ignored, as the profile API does).
bool IsSettingsKey(std::string_view key);

// A GxtCsvPath that names a drive or starts at a root ("C:...", "\...", "/..."): joined with the
// game folder as it always is, it names no file.
bool IsAbsoluteSettingsPath(std::string_view path);

// The findings of a settings file, one at a time, in line order. The file's bytes are read as the
// profile calls read them: a file with a UTF-16 mark as its text in the ANSI code page. A
// finding's name points into the scanner, which must outlive it.
class SettingsScanner {
public:
    explicit SettingsScanner(std::string_view fileBytes);
    SettingsScanner(const SettingsScanner&) = delete;
    SettingsScanner& operator=(const SettingsScanner&) = delete;
    bool Next(SettingsFinding& finding);

private:
    std::string decoded_;  // the text of a UTF-16 file; empty for any other
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
    enum class Where { Before, InSettings, Elsewhere } where_ = Where::Before;
    bool seenSettings_ = false;
    bool markReported_ = false;
    // The known keys met in [Settings] so far, by their index in the key table.
    unsigned seenKeys_ = 0;
};

// The settings file's message for a finding, without its line number.
const char* DescribeSettingsFinding(SettingsFinding::Kind kind);

}  // namespace glossmill::core
