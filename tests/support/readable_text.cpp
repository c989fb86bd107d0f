/*
 * Formats UTF-16 text and GXT entries as ASCII strings for test expectations and messages;
 * DescribeGxtEntries passes each text through Printable, so entry listings share its escaping.
 */
#include "support/readable_text.h"

#include <cstdio>

namespace glossmill::testing {

std::string Printable(std::u16string_view text) {
    std::string out;
    for (const char16_t u : text) {
        if (u >= 0x20 && u < 0x7F && u != u'\\') {
            out.push_back(static_cast<char>(u));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(u));
            out += buf;
        }
    }
    return out;
}

std::string HexUnits(std::u16string_view text) {
    std::string out;
    for (const char16_t u : text) {
        char buf[8];
        // No space precedes the first unit: u"Aé" gives "0041 00E9".
        std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(u));
        out += buf;
    }
    return out;
}

std::string DescribeGxtEntries(const std::vector<gxt::GxtEntry>& entries) {
    std::string out;
    for (const gxt::GxtEntry& e : entries) {
        out += e.Table + "/" + e.KeyName + "/" + e.KeyHash + "=" + Printable(e.Text) + "\n";
    }
    return out;
}

}  // namespace glossmill::testing
