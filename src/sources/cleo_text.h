// The CLEO text folder: .fxt files of "KEY text" lines in the system's ANSI code page, or in
// UTF-8, UTF-16LE or UTF-16BE when the file starts with that encoding's mark.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glossmill::sources {

// The bytes of a key that an entry keeps (and the game's lookup compares, letter case ignored).
inline constexpr std::size_t kCleoKeyLength = 7;

// How a .fxt file's bytes are decoded: from the mark at its start, else the ANSI code page.
enum class CleoTextEncoding { Ansi, Utf8WithMark, Utf16WithMark, Utf16BigEndianWithMark };
CleoTextEncoding CleoTextEncodingOf(std::string_view bytes);

// What one read of the CLEO text folder saw, for the plug-in's log and the tool. The first few
// files are described one by one, in fixed room.
struct CleoFolderReport {
    static constexpr std::size_t kFilesKept = 8;
    static constexpr std::size_t kNameSize = 64;
    struct File {
        char name[kNameSize] = {};  // cut to fit
        std::size_t nameSize = 0;
        bool read = false;  // false: it could not be opened or held
        CleoTextEncoding encoding = CleoTextEncoding::Ansi;
        std::size_t entries = 0;

        std::string_view Name() const { return {name, nameSize}; }
    };

    bool folderPathFits = true;   // false: the joined folder path is too long to use
    std::size_t files = 0;        // .fxt files listed
    std::size_t filesRead = 0;    // of them, read (the others could not be opened or held)
    std::size_t entries = 0;      // entries read
    File firstFiles[kFilesKept];  // the first min(files, kFilesKept) in listing order
};

struct CleoTextEntry {
    std::string key;      // 1 to 7 bytes as they stand in the file
    std::u16string text;  // decoded from the file's encoding
    // The file started with a UTF-8 or UTF-16 mark: its texts are Unicode letters, which a font
    // table turns into the game's font codes. Files without a mark are read in the ANSI code
    // page and hold font codes as their authors typed them.
    bool marked = false;
};

// One entry line of a .fxt file as written, for the tool's check: its line number (1-based), its
// whole key (which the game cuts to 7 bytes; UTF-16 files' keys as UTF-8) and its decoded text.
struct CleoTextLine {
    std::size_t line = 0;
    std::string key;
    std::u16string text;
};
std::vector<CleoTextLine> ParseCleoTextLines(std::string_view bytes);

// The entries of one .fxt file's bytes, in line order, each marked when the file starts with a
// mark. Lines end at a line feed; a carriage
// return before it belongs to the line end, as when the file is read in text mode. Blank lines
// and lines whose first non-blank characters are ";", "#" or "//" are ignored. A key runs to the
// first space or tab and is cut to 7 bytes; its text starts after the spaces and tabs that follow
// and runs to the end of the line (one final carriage return removed, cut at a NUL byte). A line
// without text is ignored.
std::vector<CleoTextEntry> ParseCleoText(std::string_view bytes);

// The entries of every .fxt file in the game's CLEO\CLEO_TEXT folder, files in listing order.
// Files that cannot be read are passed over.
std::vector<CleoTextEntry> ReadCleoTextFolder(CleoFolderReport* report = nullptr);

}  // namespace glossmill::sources
