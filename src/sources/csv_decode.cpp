#include "sources/csv_decode.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "encoding/utf8.h"
#include "encoding/windows_code_pages.h"
#include "platform/os.h"

namespace glossmill::sources {
namespace {

// The byte order a UTF-16 mark at the start of the bytes gives: FF FE little-endian, FE FF
// big-endian; Utf8 for any other start.
CsvReadReport::Encoding Utf16MarkOf(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE") return CsvReadReport::Encoding::Utf16;
    if (bytes.substr(0, 2) == "\xFE\xFF") return CsvReadReport::Encoding::Utf16BigEndian;
    return CsvReadReport::Encoding::Utf8;
}

bool StartsWithUtf8Mark(std::string_view bytes) {
    return bytes.substr(0, 3) == "\xEF\xBB\xBF";
}

// UTF-16 units read from the file in the machine's order, put in the file's order.
void ToFileByteOrder(char16_t* units, std::size_t count, CsvReadReport::Encoding order) {
    const bool bigEndianFile = order == CsvReadReport::Encoding::Utf16BigEndian;
    if (bigEndianFile == (std::endian::native == std::endian::big)) return;
    for (std::size_t i = 0; i < count; ++i) {
        units[i] = static_cast<char16_t>(units[i] >> 8 | units[i] << 8);
    }
}

// The units of the ANSI code page's bytes 0x80 to 0xFF, each read on its own.
encoding::StrayByteTable AnsiStrayByteTable() {
    encoding::StrayByteTable table;
    char high[128];
    for (int i = 0; i < 128; ++i) high[i] = static_cast<char>(0x80 + i);
    // A single-byte code page gives one unit per byte: one conversion does them all.
    if (encoding::FindWindowsCodePage(os::AnsiCodePage())) {
        const std::u16string units = os::AnsiToUtf16(high, sizeof high);
        if (units.size() == sizeof high) {
            for (int i = 0; i < 128; ++i) {
                table.highBytes[i] = units[i] >= 0x80 ? units[i] : u'\uFFFD';
            }
            return table;
        }
    }
    // A byte that starts a two-byte character means nothing alone: U+FFFD, not the code page's
    // default character.
    for (int i = 0; i < 128; ++i) {
        const std::u16string unit = os::AnsiToUtf16(high + i, 1);
        table.highBytes[i] = unit.size() == 1 && unit[0] >= 0x80 ? unit[0] : u'\uFFFD';
    }
    return table;
}

// Places the stray bytes on their lines as the decoding meets them, by the line feeds decoded
// before each (the decoded text up to a stray byte's unit is final by then).
class StrayLineCounter final : public encoding::StrayByteListener {
public:
    StrayLineCounter(const char16_t* text, CsvReadReport& report) : text_(text), report_(report) {}

    void StrayByte(std::size_t unit) override {
        line_ += static_cast<std::size_t>(std::count(text_ + counted_, text_ + unit, u'\n'));
        counted_ = unit;
        if (line_ == lastLine_) return;
        lastLine_ = line_;
        if (report_.strayLines < CsvReadReport::kStrayLinesKept) {
            report_.strayLineNumbers[report_.strayLines] = line_;
        }
        ++report_.strayLines;
    }

private:
    const char16_t* text_;
    CsvReadReport& report_;
    std::size_t counted_ = 0;
    std::size_t line_ = 1;
    std::size_t lastLine_ = 0;
};

// A file without a mark, decoded into `out` (room for bytes.size() units); returns the units.
// `inPlace`: the bytes lie in the upper half of `out`'s own block, and decoding overwrites them.
// The file is UTF-8 where its bytes are UTF-8: a byte that is part of no UTF-8 sequence (a letter
// typed or pasted in from a program that wrote the ANSI code page) is read alone in that code
// page, so that it spoils one letter, not the file. A file with such bytes and no multi-byte
// sequence at all was saved in the ANSI code page (a spreadsheet's plain "CSV") and is read in it.
std::size_t DecodeWithoutMark(std::string_view bytes, char16_t* out, bool inPlace,
                              CsvReadReport& report) {
    const std::uint32_t codePage = os::AnsiCodePage();
    // Byte by byte is how a single-byte code page reads a whole file too; a code page with
    // two-byte characters must read an ANSI file whole, so which kind the file is must be known
    // before the bytes are overwritten.
    const bool singleByte = encoding::FindWindowsCodePage(codePage) != nullptr;
    if (inPlace && !singleByte) {
        const encoding::MixedUtf8Decoding survey = encoding::SurveyUtf8WithStrayBytes(bytes);
        if (survey.strayBytes > 0 && !survey.multiByteSequence) {
            report.encoding = CsvReadReport::Encoding::Ansi;
            report.codePage = codePage;
            report.strayBytes = survey.strayBytes;
            const std::u16string ansi = os::AnsiToUtf16(bytes.data(), bytes.size());
            const std::size_t units = std::min(ansi.size(), bytes.size());
            std::memcpy(out, ansi.data(), units * sizeof(char16_t));
            return units;
        }
    }
    StrayLineCounter lines(out, report);
    const encoding::MixedUtf8Decoding decoding =
        encoding::DecodeUtf8WithStrayBytesInto(bytes, out, AnsiStrayByteTable(), &lines);
    report.strayBytes = decoding.strayBytes;
    if (decoding.strayBytes == 0) return decoding.units;
    report.codePage = codePage;
    if (decoding.multiByteSequence) return decoding.units;
    report.encoding = CsvReadReport::Encoding::Ansi;
    if (singleByte) return decoding.units;
    const std::u16string ansi = os::AnsiToUtf16(bytes.data(), bytes.size());
    const std::size_t units = std::min(ansi.size(), bytes.size());
    std::memcpy(out, ansi.data(), units * sizeof(char16_t));
    return units;
}

}  // namespace

TextBlock::TextBlock(std::size_t size, std::string_view head)
    : size_(size),
      utf16Order_(Utf16MarkOf(head)),
      utf16_(utf16Order_ != CsvReadReport::Encoding::Utf8) {
    block_.reset(new char16_t[utf16_ ? size / 2 + 1 : size]);
}

std::u16string_view TextBlock::Decode(CsvReadReport& report) {
    if (utf16_) {
        report.encoding = utf16Order_;
        const std::size_t units = (size_ - 2) / 2;
        char16_t* text = block_.get() + 1;
        ToFileByteOrder(text, units, utf16Order_);
        return {text, units};
    }
    std::string_view bytes(Bytes(), size_);
    if (StartsWithUtf8Mark(bytes)) {
        report.encoding = CsvReadReport::Encoding::Utf8WithMark;
        bytes.remove_prefix(3);
        return {block_.get(), encoding::DecodeUtf8Into(bytes, block_.get())};
    }
    report.encoding = CsvReadReport::Encoding::Utf8;
    return {block_.get(), DecodeWithoutMark(bytes, block_.get(), true, report)};
}

std::u16string DecodeCsvContent(std::string_view bytes, CsvReadReport* report) {
    CsvReadReport ignored;
    CsvReadReport& r = report ? *report : ignored;
    r.encoding = Utf16MarkOf(bytes);
    std::u16string out;
    if (r.encoding != CsvReadReport::Encoding::Utf8) {
        out.resize((bytes.size() - 2) / 2);
        std::memcpy(out.data(), bytes.data() + 2, out.size() * sizeof(char16_t));
        ToFileByteOrder(out.data(), out.size(), r.encoding);
        return out;
    }
    if (StartsWithUtf8Mark(bytes)) {
        r.encoding = CsvReadReport::Encoding::Utf8WithMark;
        return encoding::DecodeUtf8(bytes.substr(3));
    }
    out.resize(bytes.size());
    out.resize(DecodeWithoutMark(bytes, out.data(), false, r));
    return out;
}

std::u16string DecodeCsvPiece(std::string_view bytes, CsvReadReport::Encoding encoding) {
    switch (encoding) {
        case CsvReadReport::Encoding::Utf8WithMark:
            return encoding::DecodeUtf8(bytes);
        case CsvReadReport::Encoding::Ansi:
            return os::AnsiToUtf16(bytes.data(), bytes.size());
        case CsvReadReport::Encoding::Utf8: {
            std::u16string out(bytes.size(), u'\0');
            out.resize(
                encoding::DecodeUtf8WithStrayBytesInto(bytes, out.data(), AnsiStrayByteTable())
                    .units);
            return out;
        }
        case CsvReadReport::Encoding::Utf16:
        case CsvReadReport::Encoding::Utf16BigEndian:
            break;
    }
    return {};
}

const char* CsvEncodingName(CsvReadReport::Encoding encoding) {
    switch (encoding) {
        case CsvReadReport::Encoding::Utf16:
            return "UTF-16 (little-endian, with its mark)";
        case CsvReadReport::Encoding::Utf16BigEndian:
            return "UTF-16 (big-endian, with its mark)";
        case CsvReadReport::Encoding::Utf8WithMark:
            return "UTF-8 with its mark";
        case CsvReadReport::Encoding::Utf8:
            return "UTF-8 (no mark)";
        case CsvReadReport::Encoding::Ansi:
            return "the ANSI code page";
    }
    return "";
}

}  // namespace glossmill::sources
