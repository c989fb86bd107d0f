// The catalogue's UTF-16LE output: fields widened or copied into a buffer of 256 KiB, quoted
// where the CSV format needs it, and handed to a sink whenever the buffer fills. A writer
// reserves room for a whole row at once, writes its fields through a cursor, and commits the
// row.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "gxt/catalogue.h"

namespace glossmill::gxt {

// What a field's 8-bit bytes hold: quotation marks, the other bytes that make it quoted, and
// bytes 0x80-0x9F, the only ones whose code page 1252 unit is not the byte's own value.
// Kept in one byte, so that it is handed back in a register.
struct FieldScan {
    static constexpr std::uint8_t kQuotes = 1, kSeparators = 2, kControls = 4;
    std::uint8_t bits = 0;

    static constexpr FieldScan Of(bool quotes, bool separators, bool controls) {
        return FieldScan{static_cast<std::uint8_t>(
            (quotes ? kQuotes : 0) | (separators ? kSeparators : 0) | (controls ? kControls : 0))};
    }
    constexpr bool Quotes() const { return (bits & kQuotes) != 0; }
    constexpr bool Separators() const { return (bits & kSeparators) != 0; }
    constexpr bool Controls() const { return (bits & kControls) != 0; }
};

class CatalogueOutput {
public:
    explicit CatalogueOutput(const CatalogueSink& sink);

    // The most bytes a field of `units` units takes: each unit a doubled quotation mark, and
    // the two marks around.
    static constexpr std::size_t MaxFieldBytes(std::size_t units) { return 4 * units + 4; }

    // Where the next `bytes` bytes may be written; Commit takes the end of what was written.
    char* Reserve(std::size_t bytes);
    void Commit(const char* end);
    // Hands what is committed to the sink.
    void Flush();

    // 8-bit bytes scanned for what their field needs.
    static FieldScan Scan(std::string_view bytes);
    // An 8-bit text that ends at its first zero byte, or else with `rest`: measured and scanned
    // in one pass over its bytes. `size` receives its length.
    static FieldScan ScanToZero(std::string_view rest, std::size_t& size);

    // The field writers write at `p` and return the end of what they wrote.
    static char* Unit(char* p, char16_t unit) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &unit, 2);
        } else {
            p[0] = static_cast<char>(unit & 0xFF);
            p[1] = static_cast<char>(unit >> 8);
        }
        return p + 2;
    }
    // A key hash as "0x" and eight upper-case hexadecimal digits.
    static char* KeyHash(char* p, std::uint32_t value);
    // Bytes widened one by one to the units of the same value, never quoted.
    static char* Widened(char* p, std::string_view bytes);
    // Bytes widened one by one, quoted when they need it.
    char* Quoted(char* p, std::string_view bytes) const;
    // Code page 1252 bytes decoded, quoted when they need it.
    char* QuotedCodePage1252(char* p, std::string_view bytes) const;
    // The same for bytes already scanned.
    char* QuotedCodePage1252(char* p, std::string_view bytes, const FieldScan& scan) const;
    // Whole UTF-16LE units copied as they are, quoted when they need it.
    static char* QuotedUtf16LE(char* p, std::string_view bytes);
    // UTF-16 units, quoted when they need it.
    static char* QuotedUnits(char* p, std::u16string_view units);

private:
    using ByteUnits = std::array<char16_t, 256>;
    static char* QuotedBytes(char* p, std::string_view bytes, const ByteUnits& units,
                             const FieldScan& scan);

    const CatalogueSink& sink_;
    void Grow(std::size_t bytes);

    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    std::size_t used_ = 0;
    ByteUnits widened_{};
    ByteUnits codePage1252_{};
};

}  // namespace glossmill::gxt
