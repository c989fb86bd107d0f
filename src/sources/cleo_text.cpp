#include "sources/cleo_text.h"

#include <cstdio>
#include <iterator>
#include <new>

#include "encoding/utf8.h"
#include "host/folder_listing.h"
#include "host/os.h"
#include "host/sdk.h"

namespace glossmill::sources {
namespace {

constexpr std::size_t kMaxKeyLength = 7;

void ParseLine(std::string_view line, bool utf8, std::vector<CleoTextEntry>& out) {
    const std::size_t start = line.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return;
    const char first = line[start];
    if (first == ';' || first == '#') return;
    if (first == '/' && start + 1 < line.size() && line[start + 1] == '/') return;

    const std::size_t separator = line.find_first_of(" \t", start + 1);
    if (separator == std::string_view::npos) return;
    std::string_view key = line.substr(start, separator - start);
    if (key.size() > kMaxKeyLength) key = key.substr(0, kMaxKeyLength);

    const std::size_t textStart = line.find_first_not_of(" \t", separator);
    if (textStart == std::string_view::npos) return;
    std::string_view text = line.substr(textStart);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    text = text.substr(0, text.find('\0'));

    std::u16string decoded =
        utf8 ? encoding::DecodeUtf8(text) : os::AnsiToUtf16(text.data(), text.size());
    if (!decoded.empty() && decoded.back() == u'\0') decoded.pop_back();
    out.push_back({std::string(key), std::move(decoded), utf8});
}

// The whole file, or as much of it as could be read.
std::string ReadAll(std::FILE* file) {
    std::string bytes;
    char buffer[16384];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    return bytes;
}

}  // namespace

std::vector<CleoTextEntry> ParseCleoText(std::string_view bytes) {
    std::vector<CleoTextEntry> entries;
    // Editors that save with a mark say which encoding they used: UTF-8 after EF BB BF, UTF-16LE
    // after FF FE (read here as its UTF-8 form, so that keys are bytes as in the other files).
    bool utf8 = false;
    std::string fromUtf16;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        utf8 = true;
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        std::u16string units((bytes.size() - 2) / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i) {
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                             static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
        }
        // The encoder stops at a NUL unit; each line is encoded on its own so that a NUL ends
        // only its own text, as a NUL byte does in the other files.
        std::size_t start = 0;
        while (start <= units.size()) {
            std::size_t end = units.find(u'\n', start);
            if (end == std::u16string::npos) end = units.size();
            fromUtf16 +=
                encoding::EncodeUtf8(std::u16string_view(units).substr(start, end - start));
            if (end < units.size()) fromUtf16.push_back('\n');
            start = end + 1;
        }
        bytes = fromUtf16;
        utf8 = true;
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t lineFeed = bytes.find('\n', pos);
        std::string_view line;
        if (lineFeed == std::string_view::npos) {
            line = bytes.substr(pos);
            pos = bytes.size();
        } else {
            // The same on every platform: a CR LF pair reads as one line feed, as in text mode.
            line = bytes.substr(pos, lineFeed - pos);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            pos = lineFeed + 1;
        }
        if (!line.empty()) ParseLine(line, utf8, entries);
    }
    return entries;
}

std::vector<CleoTextEntry> ReadCleoTextFolder(CleoFolderReport* report) {
    CleoFolderReport ignored;
    CleoFolderReport& r = report ? *report : ignored;
    r = CleoFolderReport{};
    std::vector<CleoTextEntry> entries;
    const char* joined = host::GameRelativePath("CLEO\\CLEO_TEXT");
    if (!joined) {
        r.folderPathFits = false;
        return entries;
    }
    const std::string folder = joined;
    for (const std::string& name : host::ListFilesWithExtension(folder.c_str(), ".fxt")) {
        ++r.files;
        const std::string path = folder + "\\" + name;
        std::FILE* file = os::OpenShared(path.c_str(), "rb");
        if (!file) continue;
        // A file too large for this process's memory is passed over like one that cannot be
        // opened.
        try {
            const std::string bytes = ReadAll(file);
            std::fclose(file);
            file = nullptr;
            std::vector<CleoTextEntry> parsed = ParseCleoText(bytes);
            ++r.filesRead;
            r.entries += parsed.size();
            if (entries.empty()) {
                entries = std::move(parsed);
            } else {
                entries.insert(entries.end(), std::make_move_iterator(parsed.begin()),
                               std::make_move_iterator(parsed.end()));
            }
        } catch (const std::bad_alloc&) {
            if (file) std::fclose(file);
        }
    }
    return entries;
}

}  // namespace glossmill::sources
