// The key catalogue read back: keys made from any bytes (tables, names, hashes, texts of both
// encodings, without line feeds, which the CSV format cannot carry) go through the catalogue
// writer, and the custom-text CSV reader's functions give back every row with its table, key
// hash, name and the text of each language, in the catalogue's row order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "encoding/code_page_1252.h"
#include "gxt/catalogue.h"
#include "sources/csv_reader.h"

namespace {

using namespace glossmill;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Takes bytes from the input, and zeros once it is used up.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::uint32_t Word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = w << 8 | Byte();
        return w;
    }
};

std::u16string Widened(std::string_view bytes) {
    std::u16string units;
    for (const char c : bytes) units.push_back(static_cast<unsigned char>(c));
    return units;
}

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

struct Expected {
    std::string name;
    std::map<std::string, std::u16string> texts;  // language -> last text
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* kLanguages[] = {"american", "english", "french", "german", "zz"};
    static const char* kTables[] = {"MAIN", "main", "INTRO", "T,1", "Q\"T", "CR\rT"};
    Input in{data, size};

    std::deque<std::string> storage;  // the views point into these
    std::vector<gxt::CatalogueFile> files(1 + in.Byte() % 4);
    std::map<std::pair<std::string, std::uint32_t>, Expected> expected;
    for (gxt::CatalogueFile& file : files) {
        file.language = kLanguages[in.Byte() % 5];
        const int count = in.Byte() % 24;
        for (int k = 0; k < count; ++k) {
            gxt::GxtEntryView v;
            v.table = kTables[in.Byte() % 6];
            std::string& name = storage.emplace_back();
            for (int n = in.Byte() % 9; n > 0; --n) {
                const char c = static_cast<char>(in.Byte());
                if (c != '\0' && c != '\n') name.push_back(c);
            }
            v.keyName = name;
            v.keyHash = in.Byte() % 2 ? in.Word() : in.Byte() % 8;  // small hashes repeat
            v.textOffset = k;
            const bool wide = in.Byte() % 2;
            v.encoding = wide ? gxt::GxtTextEncoding::Utf16LE : gxt::GxtTextEncoding::CodePage1252;
            std::string& text = storage.emplace_back();
            std::u16string decoded;
            for (int n = in.Byte() % 40; n > 0; --n) {
                const std::uint8_t lo = in.Byte(), hi = wide ? in.Byte() : 0;
                const char16_t unit = static_cast<char16_t>(lo | hi << 8);
                if (unit == 0 || unit == u'\n') continue;
                text.push_back(static_cast<char>(lo));
                if (wide) text.push_back(static_cast<char>(hi));
                decoded.push_back(wide ? unit : encoding::CodePage1252ToUnit(lo));
            }
            v.text = text;
            file.entries.push_back(v);

            Expected& x = expected[{std::string(v.table), v.keyHash}];
            if (x.name.empty()) x.name = name;
            x.texts[file.language] = decoded;
        }
    }

    const gxt::CatalogueText catalogue = gxt::FormatKeyCatalogue(files);
    Check(catalogue.rows == expected.size());

    // Read back with the CSV reader's own decoding and splitting.
    const std::u16string content = sources::DecodeCsvContent(catalogue.bytes);
    std::vector<std::u16string_view> lines;
    for (std::size_t start = 0; start < content.size();) {
        std::size_t end = content.find(u'\n', start);
        if (end == std::u16string::npos) end = content.size();
        std::u16string_view line(content.data() + start, end - start);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    Check(lines.size() == 2 + expected.size());
    Check(lines[0] == u"sep=,");
    std::u16string header = u"\uFEFFTable,KeyHash,KeyName";
    for (const std::string& l : catalogue.languages) header += u"," + Widened(l);
    Check(lines[1] == header);

    std::pair<std::string, std::string> previous;  // sort key, table
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::u16string> fields = sources::SplitCsvLine(lines[i]);
        Check(fields.size() == 3 + catalogue.languages.size());
        std::string table, hash;
        for (const char16_t u : fields[0]) table.push_back(static_cast<char>(u));
        for (const char16_t u : fields[1]) hash.push_back(static_cast<char>(u));
        const std::uint32_t value = static_cast<std::uint32_t>(std::stoul(hash, nullptr, 16));
        Check(hash == gxt::FormatKeyHash(value));
        const auto found = expected.find({table, value});
        Check(found != expected.end());
        const Expected& x = found->second;
        Check(fields[2] == Widened(x.name));
        for (std::size_t c = 0; c < catalogue.languages.size(); ++c) {
            const auto text = x.texts.find(catalogue.languages[c]);
            Check(fields[3 + c] == (text == x.texts.end() ? u"" : text->second));
        }
        // Rows in order of name (or hash), a-z as upper case, then table.
        std::pair<std::string, std::string> key{Upper(x.name.empty() ? hash : x.name), table};
        Check(i == 2 || previous <= key);
        previous = key;
    }

    // The stores take the same rows: the MAIN table's count, for the San Andreas key rule.
    sources::TextRows rows;
    if (sources::ReadCustomTextCsvContent(catalogue.bytes, {0, host::Game::SA}, rows)) {
        std::size_t main = 0;
        for (const auto& [key, x] : expected) main += key.first == "MAIN";
        Check(rows.Main().size() == main);
    }
    return 0;
}
