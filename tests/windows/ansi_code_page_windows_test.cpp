// The Windows tier's own footing: the ANSI conversion the CLEO text reader uses is the system's
// (MultiByteToWideChar with CP_ACP), and on a code page 1252 system it reads every byte as the
// portable layer's stand-in does, so that the tool reads .fxt files as the game does there. A CSV
// file read in the ANSI code page is reported with the system's code page, as the log names it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "encoding/code_page_1252.h"
#include "encoding/utf8.h"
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

// A path a setting names that the ANSI code page cannot hold (Cyrillic on a code page 1252
// system): the plug-ins' ANSI calls cannot open it, the wide ones they use for such paths can.
TEST(WindowsTier, AUnicodePathOpensThroughTheWideFunctions) {
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring wide = std::wstring(folder) + L"glossmill_\u0440\u0443\u0441.csv";
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "texts", 5, &written, nullptr);
    CloseHandle(file);
    const std::string utf8 = encoding::EncodeUtf8(std::u16string(wide.begin(), wide.end()));
    EXPECT_EQ(os::FileAttributesUtf8(utf8.c_str()) & os::kAttributeDirectory, 0u);
    std::FILE* stream = os::OpenSharedUtf8(utf8.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    char bytes[8] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, stream), 5u);
    std::fclose(stream);
    EXPECT_STREQ(bytes, "texts");
    EXPECT_EQ(os::OpenSharedUtf8((utf8 + "x").c_str(), "rb"), nullptr);
    EXPECT_EQ(os::FileAttributesUtf8((utf8 + "x").c_str()), os::kInvalidAttributes);
    // The folder as the plug-ins' game folder gives it: in the ANSI code page, back to UTF-8.
    if (::GetACP() == 1252) {
        EXPECT_EQ(os::PathToUtf8("C:\\caf\xE9\\"), "C:\\caf\xC3\xA9\\");
    }
    DeleteFileW(wide.c_str());
}

}  // namespace
}  // namespace glossmill
