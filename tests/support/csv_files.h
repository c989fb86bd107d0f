// Small helpers for CSV fixtures.
#pragma once

#include <string>
#include <string_view>

namespace glossmill::testing {

// A UTF-16LE CSV file's bytes: the mark FF FE, then the text's units.
inline std::string Utf16File(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t u : text) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

// A UTF-16BE file's bytes: the mark FE FF, then the text's units, high byte first.
inline std::string Utf16BigEndianFile(std::u16string_view text) {
    std::string bytes = "\xFE\xFF";
    for (char16_t u : text) {
        bytes.push_back(static_cast<char>(u >> 8));
        bytes.push_back(static_cast<char>(u & 0xFF));
    }
    return bytes;
}

// A field as the catalogue writes it: quoted when it holds a quote, comma, CR or LF.
inline std::u16string CsvQuote(const std::u16string& field) {
    if (field.find_first_of(u"\",\r\n") == std::u16string::npos) return field;
    std::u16string out = u"\"";
    for (char16_t u : field) {
        if (u == u'"') out += u'"';
        out += u;
    }
    return out + u"\"";
}

}  // namespace glossmill::testing
