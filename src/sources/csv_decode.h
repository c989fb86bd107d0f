// The decoding of the custom-text CSV file's bytes into UTF-16 text: UTF-16 in either byte order
// after its mark, UTF-8 after its mark, and without a mark UTF-8 with each stray byte read in the
// ANSI code page (or that code page throughout).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "sources/csv_read_report.h"

namespace glossmill::sources {

// The file's bytes to UTF-16 text: UTF-16LE after FF FE, UTF-16BE after FE FF; UTF-8 after
// EF BB BF (invalid sequences as U+FFFD); without a mark UTF-8 with each stray byte read in the
// ANSI code page, or the ANSI code page throughout when no multi-byte UTF-8 sequence is there.
// `report`, when given, receives the encoding, the code page and the stray bytes' lines.
std::u16string DecodeCsvContent(std::string_view bytes, CsvReadReport* report = nullptr);

// A piece of a file without its mark (a cell's bytes), decoded as DecodeCsvContent decoded the
// whole file when it found `encoding`: UTF-8 (without a mark: with its stray bytes in the ANSI
// code page), or the ANSI code page. UTF-16 pieces are units already and are not for this call.
std::u16string DecodeCsvPiece(std::string_view bytes, CsvReadReport::Encoding encoding);

// The decoded text of one read, in one block that the rows point into. A UTF-16 file is its own
// text: its bytes are read into the block and used where they lie (a big-endian file's units
// turned round there). Any other file's bytes are read into the upper half of a block of as many
// units as the file has bytes and decoded from there towards its start (neither UTF-8 nor a
// stray byte gives more units than bytes), so that the bytes and the text never need two blocks.
class TextBlock {
public:
    // A block for a file of `size` bytes (at least 2) that begins with `head`.
    TextBlock(std::size_t size, std::string_view head);

    // Where the file's bytes go.
    char* Bytes() {
        char* base = reinterpret_cast<char*>(block_.get());
        return utf16_ ? base : base + size_;
    }

    // Decodes the bytes in place, the text staying in the block; `report` receives the
    // encoding, and the stray bytes of a file without a mark.
    std::u16string_view Decode(CsvReadReport& report);

    // The block, for the rows to keep; the text's spans stay valid.
    std::unique_ptr<char16_t[]> Release() { return std::move(block_); }
    // The block's start, writable: the decoded text lies in it.
    char16_t* Units() { return block_.get(); }

private:
    std::unique_ptr<char16_t[]> block_;
    std::size_t size_;
    CsvReadReport::Encoding utf16Order_;  // Utf8: the file is not UTF-16
    bool utf16_;
};

}  // namespace glossmill::sources
