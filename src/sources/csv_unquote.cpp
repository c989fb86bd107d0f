#include "sources/csv_unquote.h"

#include <algorithm>
#include <cstring>

namespace glossmill::sources::csv {
namespace {

// Walks a field's content: `plain` for each run of content units, `pair` for a pair of quotes
// inside quotes, `lineBreak` for each line break inside quotes.
template <class Plain, class Pair, class Break>
void WalkValue(const RawField& field, Plain plain, Pair pair, Break lineBreak) {
    const char16_t* p = field.raw.data();
    const char16_t* const end = p + field.raw.size();
    if (!field.quoted) {
        plain(p, end);
        return;
    }
    bool inQuotes = false;
    while (p < end) {
        const char16_t* stop = inQuotes ? FindEither(p, end, u'"', u'\n') : FindUnit(p, end, u'"');
        // The carriage return of a CR LF line break is part of the break; a carriage return alone
        // is content, as the key catalogue writes texts that hold one.
        const bool crlf = stop != end && *stop == u'\n' && stop > p && stop[-1] == u'\r';
        plain(p, crlf ? stop - 1 : stop);
        if (stop == end) break;
        if (*stop == u'"') {
            if (inQuotes && stop + 1 < end && stop[1] == u'"') {
                pair();
                p = stop + 2;
            } else {
                inQuotes = !inQuotes;
                p = stop + 1;
            }
        } else {
            p = stop + 1;
            lineBreak();
        }
    }
}

}  // namespace

std::size_t FieldValueLength(const RawField& field, bool* lineBreaks,
                             std::u16string_view lineBreak) {
    if (lineBreaks) *lineBreaks = false;
    if (!field.quoted) return field.raw.size();
    std::size_t n = 0;
    bool breaks = false;
    WalkValue(
        field, [&n](const char16_t* from, const char16_t* to) { n += to - from; }, [&n] { ++n; },
        [&n, &breaks, lineBreak] {
            n += lineBreak.size();
            breaks = true;
        });
    if (lineBreaks) *lineBreaks = breaks;
    return n;
}

std::size_t WriteFieldValue(const RawField& field, char16_t* out, std::u16string_view lineBreak) {
    char16_t* o = out;
    WalkValue(
        field,
        [&o](const char16_t* from, const char16_t* to) {
            // In place the run moves towards the field's start, or stays where it is.
            std::memmove(o, from, static_cast<std::size_t>(to - from) * sizeof(char16_t));
            o += to - from;
        },
        [&o] { *o++ = u'"'; },
        [&o, lineBreak] { o = std::copy(lineBreak.begin(), lineBreak.end(), o); });
    return static_cast<std::size_t>(o - out);
}

std::u16string FieldValue(const RawField& field, std::u16string_view lineBreak) {
    std::u16string out(FieldValueLength(field, nullptr, lineBreak), u'\0');
    WriteFieldValue(field, out.data(), lineBreak);
    return out;
}

std::u16string FieldText(const RawField& field) {
    if (!field.quoted) return std::u16string(field.raw);
    std::u16string out;
    out.reserve(field.raw.size());
    bool inQuotes = false;
    const std::u16string_view raw = field.raw;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'"') {
            out.push_back(raw[i]);
        } else if (inQuotes && i + 1 < raw.size() && raw[i + 1] == u'"') {
            out.push_back(u'"');
            ++i;
        } else {
            inQuotes = !inQuotes;
        }
    }
    return out;
}

std::u16string_view Unquoter::QuotedValue(const RawField& field) {
    // The scanner knows the quotes of the block at hand: most fields are answered from them.
    if (scanner_.PlainQuoted(field)) return field.raw.substr(1, field.raw.size() - 2);
    if (scanner_.WithoutLineBreaks(field)) {
        // Never longer than the field: written where it lies, in one pass.
        char16_t* const at = Writable(field.raw.data());
        return {at, WriteFieldValue(field, at, lineBreak_)};
    }
    const char16_t* const content = field.raw.data() + 1;
    const char16_t* const end = field.raw.data() + field.raw.size();
    const char16_t* const stop = FindEither(content, end, u'"', u'\n');
    if (stop + 1 == end && *stop == u'"') {
        return {content, static_cast<std::size_t>(stop - content)};
    }
    bool lineBreaks = false;
    const std::size_t length = FieldValueLength(field, &lineBreaks, lineBreak_);
    char16_t* at = lineBreaks ? Grown(length) : Writable(field.raw.data());
    WriteFieldValue(field, at, lineBreak_);
    return {at, length};
}

char16_t* Unquoter::Grown(std::size_t length) {
    if (length > grownLeft_) {
        const std::size_t units = std::max(length, kGrownBlockUnits);
        grown_.emplace_back(new char16_t[units]);
        grownNext_ = grown_.back().get();
        grownLeft_ = units;
    }
    char16_t* at = grownNext_;
    grownNext_ += length;
    grownLeft_ -= length;
    return at;
}

}  // namespace glossmill::sources::csv
