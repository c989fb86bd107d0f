// The CSV scan in a 32-bit build made, like the plug-ins, for processors without SSE2: the SSE2
// kind is there all the same, chosen when the processor reports SSE2, and reads what the portable
// kind reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sources/csv_reader.h"
#include "sources/csv_scan.h"
#include "support/csv_files.h"
#include "support/text_rows.h"

namespace glossmill {
namespace {

namespace csv = sources::csv;

TEST(CsvScan, SseTwoIsChosenWhenTheProcessorHasIt) {
    static_assert(sizeof(void*) == 4, "the game simulation is a 32-bit build");
    __builtin_cpu_init();
    const bool sse2 = __builtin_cpu_supports("sse2");
    const auto kinds = csv::SupportedScanKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), csv::ScanKind::Sse2), sse2 ? 1 : 0);
    EXPECT_EQ(csv::CurrentScanKind(), sse2 ? csv::ScanKind::Sse2 : csv::ScanKind::Portable);
}

// Rows long enough to fill many steps of 64 units, with quotes, separators inside quotes and a
// quoted line break, read with every kind.
TEST(CsvScan, EveryKindReadsTheSameRows) {
    std::u16string text = u"Table,KeyHash,KeyName,american\r\n";
    for (int i = 0; i < 3000; ++i) {
        const std::string digits = std::to_string(i);
        const std::u16string n(digits.begin(), digits.end());
        text += (i % 7 == 0 ? u"T" + n.substr(0, 1) : u"MAIN") + u",0x1,K" + n + u",\"a, \"\"" + n +
                u"\"\"" + (i % 5 == 0 ? u"\r\nnext" : u"") + u"\"\r\n";
    }
    const std::string bytes = testing::Utf16File(text);
    const csv::ScanKind before = csv::CurrentScanKind();
    std::string first;
    for (const csv::ScanKind kind : csv::SupportedScanKinds()) {
        csv::UseScanKind(kind);
        sources::TextRows rows;
        ASSERT_TRUE(sources::ReadCustomTextCsvContent(bytes, {0, host::Game::VC}, rows));
        const std::string listing = testing::Listing(rows);
        if (first.empty()) {
            first = listing;
            EXPECT_NE(listing.find("MAIN|K2998|"), std::string::npos);
            // A line break in a cell is a space in Vice City.
            EXPECT_NE(listing.find("MAIN|K5|a, \"5\" next\n"), std::string::npos) << listing;
        } else {
            EXPECT_TRUE(listing == first) << csv::ScanKindName(kind);
        }
    }
    csv::UseScanKind(before);
}

}  // namespace
}  // namespace glossmill
