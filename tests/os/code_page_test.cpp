// The single-byte Windows code pages that San Andreas texts can be handed over in: the OS layer's
// conversions (the real Windows functions in the Windows tier) agree with the project's tables on
// every byte and every unit, and the tables hold what the code pages hold.
#include <gtest/gtest.h>

#include "encoding/windows_code_pages.h"
#include "platform/os.h"

namespace glossmill {
namespace {

constexpr std::uint32_t kPages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

TEST(CodePages, OsLayerAgreesWithTheTablesEverywhere) {
    for (std::uint32_t number : kPages) {
        const encoding::WindowsCodePage* page = encoding::FindWindowsCodePage(number);
        ASSERT_NE(page, nullptr) << number;
        std::string all;
        for (unsigned b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
        const std::u16string units = os::DecodeWithCodePage(number, all.data(), all.size());
        EXPECT_EQ(units, encoding::DecodeCodePage(*page, all)) << number;
        int mismatches = 0;
        int encodable = 0;
        for (unsigned u = 1; u < 0x10000; ++u) {
            const int byte = os::EncodeUnitWithCodePage(number, static_cast<char16_t>(u));
            if (byte != encoding::UnitToCodePage(*page, static_cast<char16_t>(u))) ++mismatches;
            if (byte >= 0) ++encodable;
        }
        EXPECT_EQ(mismatches, 0) << number;
        EXPECT_EQ(encodable, 255) << number << ": every byte has exactly one unit";
    }
}

TEST(CodePages, KnownLettersAndNoLookAlikes) {
    const struct {
        std::uint32_t page;
        unsigned char byte;
        char16_t unit;
    } cases[] = {
        {1250, 0xA3, u'Ł'}, {1250, 0xB9, u'ą'}, {1251, 0xC1, u'Б'},   {1251, 0xFF, u'я'},
        {1251, 0x88, u'€'}, {1253, 0xC1, u'Α'}, {1254, 0xD0, u'Ğ'},   {1255, 0xE0, u'א'},
        {1256, 0xC7, u'ا'}, {1257, 0xC0, u'Ą'}, {1258, 0xD2, 0x0309}, {874, 0xA1, u'ก'},
        {1252, 0x80, u'€'}, {1251, 0x41, u'A'},
    };
    for (const auto& c : cases) {
        const char byte = static_cast<char>(c.byte);
        EXPECT_EQ(os::DecodeWithCodePage(c.page, &byte, 1), std::u16string(1, c.unit)) << c.page;
        EXPECT_EQ(os::EncodeUnitWithCodePage(c.page, c.unit), c.byte) << c.page;
    }
    // A letter the code page lacks has no byte, not a look-alike (Windows would give 'A' for Ā
    // in 1252 and 'E' for Ė in 1250 without being told not to).
    EXPECT_EQ(os::EncodeUnitWithCodePage(1252, u'Ā'), -1);
    EXPECT_EQ(os::EncodeUnitWithCodePage(1250, u'Ė'), -1);
    EXPECT_EQ(os::EncodeUnitWithCodePage(1251, u'é'), -1);
    EXPECT_EQ(os::EncodeUnitWithCodePage(1251, 0xD800), -1);
}

TEST(CodePages, OnlyTheSingleByteWindowsPages) {
    for (std::uint32_t number : {0u, 1u, 2u, 437u, 932u, 65001u, 1249u, 1259u}) {
        EXPECT_EQ(encoding::FindWindowsCodePage(number), nullptr) << number;
        EXPECT_EQ(os::EncodeUnitWithCodePage(number, u'A'), -1) << number;
        EXPECT_EQ(os::DecodeWithCodePage(number, "A", 1), u"") << number;
    }
}

// The player's ANSI code page named in place of the system's (the tool's --ansi-code-page): every
// ANSI conversion takes it, until another one is named.
TEST(CodePages, TheAnsiCodePageCanBeNamed) {
    const std::uint32_t system = os::AnsiCodePage();
    EXPECT_FALSE(os::SetAnsiCodePage(65001)) << "only the single-byte code pages are known";
    EXPECT_FALSE(os::SetAnsiCodePage(0));
    EXPECT_EQ(os::AnsiCodePage(), system);
    ASSERT_TRUE(os::SetAnsiCodePage(1251));
    EXPECT_EQ(os::AnsiCodePage(), 1251u);
    EXPECT_EQ(os::AnsiToUtf16("\xCF\xF0\xE8", 3), u"\u041F\u0440\u0438");
    EXPECT_EQ(os::Utf16ToAnsi(u"\u041F\u0440\u0438 \u4E2D"), "\xCF\xF0\xE8 ?");
    ASSERT_TRUE(os::SetAnsiCodePage(1252));
    EXPECT_EQ(os::AnsiCodePage(), 1252u);
    EXPECT_EQ(os::AnsiToUtf16("\xCF\x80", 2), u"\u00CF\u20AC");
}

}  // namespace
}  // namespace glossmill
