#include "support/catalogue_lines.h"

#include <cstdio>

#include "support/gxt_writer.h"

namespace glossmill::testing {

std::vector<std::string> CatalogueLines(const std::string& bytes) {
    const std::string prefix = "\xFF\xFE" + Utf16Le(u"sep=,\r\n") + "\xFF\xFE";
    if (bytes.compare(0, prefix.size(), prefix) != 0) return {"<not a catalogue>"};
    auto unitAt = [&bytes](std::size_t i) -> unsigned {
        return static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    };
    std::vector<std::string> lines(1);
    for (std::size_t i = prefix.size(); i + 1 < bytes.size(); i += 2) {
        const unsigned u = unitAt(i);
        if (u == '\r' && i + 3 < bytes.size() && unitAt(i + 2) == '\n') {
            lines.emplace_back();
            i += 2;
        } else if (u >= 0x20 && u < 0x7F) {
            lines.back().push_back(static_cast<char>(u));
        } else {
            char buf[12];
            std::snprintf(buf, sizeof buf, "<%04X>", u);
            lines.back() += buf;
        }
    }
    if (lines.back().empty()) {
        lines.pop_back();
    } else {
        lines.emplace_back("<no CR LF>");
    }
    return lines;
}

}  // namespace glossmill::testing
