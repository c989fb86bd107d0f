// The CLEO text folder: .fxt files of "KEY text" lines in UTF-8, UTF-16LE or UTF-16BE when the
// file starts with that encoding's mark; without a mark, 8-bit text: in III and Vice City each
// byte is the font code of its own value (as those games widen their own 8-bit texts), in San
// Andreas the system's ANSI code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glossmill::sources {

// The bytes of a key that an entry keeps (and the game's lookup compares, letter case ignored).
inline constexpr std::size_t kCleoKeyLength = 7;

// How the bytes of a file without a mark become text: each byte the unit of its own value (III and
// Vice City, whose texts are 16-bit font codes), or the system's ANSI code page (San Andreas).
enum class UnmarkedCleoBytes { AnsiCodePage, ByteValues };
// The way the active game reads files without a mark.
UnmarkedCleoBytes GameUnmarkedCleoBytes();

// How a .fxt file's bytes are decoded: from the mark at its start, else as `unmarked` says.
enum class CleoTextEncoding {
    Ansi,
    Utf8WithMark,
    Utf16WithMark,
    Utf16BigEndianWithMark,
    ByteValues
};
CleoTextEncoding CleoTextEncodingOf(std::string_view bytes,
                                    UnmarkedCleoBytes unmarked = UnmarkedCleoBytes::AnsiCodePage);
// A file with a UTF-8 or UTF-16 mark: its texts are letters, not the font codes of their bytes.
bool IsMarked(CleoTextEncoding encoding);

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
    // table turns into the game's font codes. Files without a mark hold font codes as their
    // authors typed them.
    bool marked = false;
};

// One entry line of a .fxt file as written, for the tool's check: its line number (1-based), its
// whole key (which the game cuts to 7 bytes; UTF-16 files' keys as UTF-8) and its decoded text.
struct CleoTextLine {
    std::size_t line = 0;
    std::string key;
    std::u16string text;
};
std::vector<CleoTextLine> ParseCleoTextLines(
    std::string_view bytes, UnmarkedCleoBytes unmarked = UnmarkedCleoBytes::AnsiCodePage);

// Every line of a .fxt file as the reader splits them, without its line end (line 1 first): its
// bytes, UTF-8 for a file with a UTF-8 or UTF-16 mark. For the tool's check of the lines that
// give no entry.
std::vector<std::string> CleoTextFileLines(
    std::string_view bytes, UnmarkedCleoBytes unmarked = UnmarkedCleoBytes::AnsiCodePage);

// The entries of one .fxt file's bytes, in line order, each marked when the file starts with a
// mark. Lines end at a line feed; a carriage
// return before it belongs to the line end, as when the file is read in text mode. Blank lines
// and lines whose first non-blank characters are ";", "#" or "//" are ignored. A key runs to the
// first space or tab and is cut to 7 bytes; its text starts after the spaces and tabs that follow
// and runs to the end of the line (one final carriage return removed, cut at a NUL byte). A line
// without text is ignored. A text that starts with `\$` keeps what follows the marker, the
// spaces right after it included (the way to give a text leading spaces).
std::vector<CleoTextEntry> ParseCleoText(
    std::string_view bytes, UnmarkedCleoBytes unmarked = UnmarkedCleoBytes::AnsiCodePage);

// The entries of every .fxt file in the game's CLEO\CLEO_TEXT folder, files in listing order,
// files without a mark read as the active game reads them. Files that cannot be read are passed
// over.
std::vector<CleoTextEntry> ReadCleoTextFolder(CleoFolderReport* report = nullptr);

}  // namespace glossmill::sources
