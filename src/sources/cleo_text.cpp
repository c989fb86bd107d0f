#include "sources/cleo_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>

#include "encoding/utf8.h"
#include "game/code_patch.h"
#include "game/games.h"
#include "platform/folder_listing.h"
#include "platform/os.h"

namespace glossmill::sources {
namespace {

// The whole file, or as much of it as could be read.
std::string ReadAll(std::FILE* file) {
    std::string bytes;
    char buffer[16384];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    return bytes;
}

// One line's key, as written, and text; false for a line that holds no entry.
bool SplitLine(std::string_view line, std::string_view& key, std::string_view& text) {
    const std::size_t start = line.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    const char first = line[start];
    if (first == ';' || first == '#') return false;
    if (first == '/' && start + 1 < line.size() && line[start + 1] == '/') return false;

    const std::size_t separator = line.find_first_of(" \t", start + 1);
    if (separator == std::string_view::npos) return false;
    key = line.substr(start, separator - start);

    const std::size_t textStart = line.find_first_not_of(" \t", separator);
    if (textStart == std::string_view::npos) return false;
    text = line.substr(textStart);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    text = text.substr(0, text.find('\0'));
    // `\$` opens a text whose leading spaces count: the marker goes, the spaces stay.
    if (text.substr(0, 2) == "\\$") text.remove_prefix(2);
    return true;
}

std::u16string DecodeText(std::string_view text, CleoTextEncoding encoding) {
    std::u16string decoded;
    switch (encoding) {
        case CleoTextEncoding::Utf8WithMark:
        case CleoTextEncoding::Utf16WithMark:
        case CleoTextEncoding::Utf16BigEndianWithMark:
            decoded = encoding::DecodeUtf8(text);
            break;
        case CleoTextEncoding::ByteValues:
            // Each byte is the font code of its value: no code page may turn 0x98 into U+02DC.
            decoded.assign(text.size(), u'\0');
            for (std::size_t i = 0; i < text.size(); ++i) {
                decoded[i] = static_cast<unsigned char>(text[i]);
            }
            break;
        case CleoTextEncoding::Ansi:
            decoded = os::AnsiToUtf16(text.data(), text.size());
            break;
    }
    if (!decoded.empty() && decoded.back() == u'\0') decoded.pop_back();
    return decoded;
}

// Calls `each(lineNumber, line, encoding)` for each line of the file's bytes, without its line
// end: its bytes, UTF-8 for both marked encodings.
template <class Line>
void WalkCleoLines(std::string_view bytes, UnmarkedCleoBytes unmarked, Line each) {
    // Editors that save with a mark say which encoding they used: UTF-8 after EF BB BF, UTF-16LE
    // after FF FE, UTF-16BE after FE FF (read here as its UTF-8 form, so that keys are bytes as in
    // the other files).
    const CleoTextEncoding encoding = CleoTextEncodingOf(bytes, unmarked);
    std::string fromUtf16;
    if (encoding == CleoTextEncoding::Utf8WithMark) {
        bytes.remove_prefix(3);
    } else if (encoding == CleoTextEncoding::Utf16WithMark ||
               encoding == CleoTextEncoding::Utf16BigEndianWithMark) {
        const int high = encoding == CleoTextEncoding::Utf16BigEndianWithMark ? 0 : 1;
        std::u16string units((bytes.size() - 2) / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i) {
            const auto* unit = reinterpret_cast<const unsigned char*>(bytes.data() + 2 + 2 * i);
            units[i] = static_cast<char16_t>(unit[high] << 8 | unit[1 - high]);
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
    }
    std::size_t pos = 0;
    std::size_t lineNumber = 0;
    while (pos < bytes.size()) {
        ++lineNumber;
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
        each(lineNumber, line, encoding);
    }
}

// Calls `entry(lineNumber, key, text, encoding)` for each entry line of the file's bytes: the key
// whole, the text undecoded (UTF-8 for both marked encodings).
template <class Entry>
void WalkCleoText(std::string_view bytes, UnmarkedCleoBytes unmarked, Entry entry) {
    WalkCleoLines(
        bytes, unmarked,
        [&entry](std::size_t lineNumber, std::string_view line, CleoTextEncoding encoding) {
            std::string_view key, text;
            if (!line.empty() && SplitLine(line, key, text)) {
                entry(lineNumber, key, text, encoding);
            }
        });
}

}  // namespace

UnmarkedCleoBytes GameUnmarkedCleoBytes() {
    return host::ActiveGame().textsAreBytes ? UnmarkedCleoBytes::AnsiCodePage
                                            : UnmarkedCleoBytes::ByteValues;
}

CleoTextEncoding CleoTextEncodingOf(std::string_view bytes, UnmarkedCleoBytes unmarked) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return CleoTextEncoding::Utf8WithMark;
    if (bytes.substr(0, 2) == "\xFF\xFE") return CleoTextEncoding::Utf16WithMark;
    if (bytes.substr(0, 2) == "\xFE\xFF") return CleoTextEncoding::Utf16BigEndianWithMark;
    return unmarked == UnmarkedCleoBytes::ByteValues ? CleoTextEncoding::ByteValues
                                                     : CleoTextEncoding::Ansi;
}

bool IsMarked(CleoTextEncoding encoding) {
    return encoding == CleoTextEncoding::Utf8WithMark ||
           encoding == CleoTextEncoding::Utf16WithMark ||
           encoding == CleoTextEncoding::Utf16BigEndianWithMark;
}

std::vector<CleoTextLine> ParseCleoTextLines(std::string_view bytes, UnmarkedCleoBytes unmarked) {
    std::vector<CleoTextLine> lines;
    WalkCleoText(bytes, unmarked,
                 [&lines](std::size_t line, std::string_view key, std::string_view text,
                          CleoTextEncoding encoding) {
                     lines.push_back({line, std::string(key), DecodeText(text, encoding)});
                 });
    return lines;
}

std::vector<std::string> CleoTextFileLines(std::string_view bytes, UnmarkedCleoBytes unmarked) {
    std::vector<std::string> lines;
    WalkCleoLines(bytes, unmarked, [&lines](std::size_t, std::string_view line, CleoTextEncoding) {
        lines.emplace_back(line);
    });
    return lines;
}

std::vector<CleoTextEntry> ParseCleoText(std::string_view bytes, UnmarkedCleoBytes unmarked) {
    std::vector<CleoTextEntry> entries;
    WalkCleoText(bytes, unmarked,
                 [&entries](std::size_t, std::string_view key, std::string_view text,
                            CleoTextEncoding encoding) {
                     entries.push_back({std::string(key.substr(0, kCleoKeyLength)),
                                        DecodeText(text, encoding), IsMarked(encoding)});
                 });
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
    const UnmarkedCleoBytes unmarked = GameUnmarkedCleoBytes();
    for (const std::string& name : host::ListFilesWithExtension(folder.c_str(), ".fxt")) {
        CleoFolderReport::File ignoredFile;
        CleoFolderReport::File& described =
            r.files < CleoFolderReport::kFilesKept ? r.firstFiles[r.files] : ignoredFile;
        ++r.files;
        described.nameSize = std::min(name.size(), CleoFolderReport::kNameSize);
        std::copy_n(name.data(), described.nameSize, described.name);
        const std::string path = folder + "\\" + name;
        std::FILE* file = os::OpenShared(path.c_str(), "rb");
        if (!file) continue;
        // A file too large for this process's memory is passed over like one that cannot be
        // opened.
        try {
            const std::string bytes = ReadAll(file);
            std::fclose(file);
            file = nullptr;
            std::vector<CleoTextEntry> parsed = ParseCleoText(bytes, unmarked);
            ++r.filesRead;
            r.entries += parsed.size();
            described.read = true;
            described.encoding = CleoTextEncodingOf(bytes, unmarked);
            described.entries = parsed.size();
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
