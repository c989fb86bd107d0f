// The values of the CSV file's fields: quotes dropped, a pair of quotes inside quotes giving one,
// each line break inside quotes written as the game breaks a line.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sources/csv_scan.h"

namespace glossmill::sources::csv {

// What a line break inside a quoted field becomes: San Andreas's own line break token. III and
// Vice City break no line at it (their `n` token only sets a flag that no European text reads),
// so there it becomes a space.
inline constexpr std::u16string_view kGameLineBreak = u"~n~";
inline constexpr std::u16string_view kSpaceLineBreak = u" ";

// The field's content: quotes dropped, a pair of quotes inside quotes giving one, each line break
// inside quotes (CR LF or LF) written as `lineBreak`. Unquoted fields are their raw text.
std::u16string FieldValue(const RawField& field, std::u16string_view lineBreak = kGameLineBreak);
// The field's content as it stands in the file: quotes dropped, a pair of quotes inside quotes
// giving one, every line break kept as it is (CR LF or LF).
std::u16string FieldText(const RawField& field);
// The length of FieldValue(field); `lineBreaks`, when given, tells whether it holds a line break.
std::size_t FieldValueLength(const RawField& field, bool* lineBreaks = nullptr,
                             std::u16string_view lineBreak = kGameLineBreak);
// Writes FieldValue(field) at `out` and returns the units written. `out` may be the field's own
// first unit when the value holds no line break: the writing then never overtakes the reading.
std::size_t WriteFieldValue(const RawField& field, char16_t* out,
                            std::u16string_view lineBreak = kGameLineBreak);

// The values of the quoted fields of one read, as the rows are scanned. Most are one pair of
// quotes around content without quotes or line breaks: the value is that content, where it lies.
// Any other value is written where its field lies: without a line break it is never longer than
// the field (its quotes are dropped, a pair of quotes gives one). A value with line breaks goes
// into blocks of its own, taken a large piece at a time.
class Unquoter {
public:
    // `text`: the start of the writable block that holds the scanned text.
    Unquoter(char16_t* text, const RowScanner& scanner, std::u16string_view lineBreak)
        : text_(text), scanner_(scanner), lineBreak_(lineBreak) {}

    // An unquoted field, the most common kind, is its own value, without a call.
    [[gnu::always_inline]] std::u16string_view Value(const RawField& field) {
        return field.quoted ? QuotedValue(field) : field.raw;
    }

    [[gnu::noinline]] std::u16string_view QuotedValue(const RawField& field);

    // The blocks of the values with line breaks, for the rows to keep.
    std::vector<std::unique_ptr<char16_t[]>> Release() { return std::move(grown_); }

private:
    static constexpr std::size_t kGrownBlockUnits = 65536;

    char16_t* Grown(std::size_t length);
    // A writable pointer to a unit of the text.
    char16_t* Writable(const char16_t* at) const { return text_ + (at - text_); }

    char16_t* text_;
    const RowScanner& scanner_;
    const std::u16string_view lineBreak_;
    std::vector<std::unique_ptr<char16_t[]>> grown_;
    char16_t* grownNext_ = nullptr;
    std::size_t grownLeft_ = 0;
};

}  // namespace glossmill::sources::csv
