/*
 * Turns a key catalogue's UTF-16LE bytes into one readable string per CR LF line, after checking
 * its fixed opening.
 */
#include "support/catalogue_lines.h"

#include "support/gxt_writer.h"
#include "support/readable_text.h"

namespace glossmill::testing {

std::vector<std::string> CatalogueLines(const std::string& bytes) {
    // A byte order mark, the "sep=," line in UTF-16LE, then a second mark before the header.
    const std::string prefix = "\xFF\xFE" + Utf16Le(u"sep=,\r\n") + "\xFF\xFE";
    if (bytes.compare(0, prefix.size(), prefix) != 0) return {"<not a catalogue>"};
    // The units after the prefix; an odd last byte is no unit.
    std::u16string text;
    // Little-endian pairs: bytes 41 00 become u'A'.
    for (std::size_t i = prefix.size(); i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos;
         start = end + 2) {
        lines.push_back(Printable(std::u16string_view(text).substr(start, end - start)));
    }
    // A last line without CR LF is kept, then flagged.
    if (start < text.size()) {
        lines.push_back(Printable(std::u16string_view(text).substr(start)));
        lines.emplace_back("<no CR LF>");
    }
    return lines;
}

}  // namespace glossmill::testing
