// The Windows tier's own footing: the ANSI conversion the CLEO text reader uses is the system's
// (MultiByteToWideChar with CP_ACP), and on a code page 1252 system it reads every byte as the
// portable layer's stand-in does, so that the tool reads .fxt files as the game does there. A CSV
// file read in the ANSI code page is reported with the system's code page, as the log names it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "encoding/code_page_1252.h"
#include "platform/os.h"
#include "sources/csv_reader.h"

namespace glossmill {
namespace {

TEST(WindowsTier, AnsiBytesReadAsThePortableLayerReadsThem) {
    const std::uint32_t codePage = os::AnsiCodePage();
    if (codePage != 1252) GTEST_SKIP() << "the system's ANSI code page is " << codePage;
    std::string bytes;
    for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    const std::u16string system = os::AnsiToUtf16(bytes.data(), bytes.size());
    const std::u16string portable = encoding::DecodeCodePage1252(bytes);
    ASSERT_EQ(system.size(), portable.size());
    for (std::size_t i = 0; i < system.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned>(system[i]), static_cast<unsigned>(portable[i]))
            << "byte 0x" << std::hex << (i + 1);
    }
}

TEST(WindowsTier, CsvReadInTheAnsiCodePageReportsTheSystemsCodePage) {
    sources::CsvReadReport report;
    sources::TextRows rows;
    ASSERT_TRUE(
        sources::ReadCustomTextCsvContent("Table;KeyHash;KeyName;french\r\nMAIN;;A;caf\xE9\r\n",
                                          {1, host::Game::VC, {}, false, &report}, rows));
    EXPECT_EQ(report.encoding, sources::CsvReadReport::Encoding::Ansi);
    EXPECT_EQ(report.codePage, static_cast<std::uint32_t>(::GetACP()));
}

}  // namespace
}  // namespace glossmill
