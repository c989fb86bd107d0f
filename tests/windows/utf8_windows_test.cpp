// Does the platform's UTF-8 conversion (MultiByteToWideChar, CP_UTF8, no flags) agree with the
// project's decoder? Glossmill always uses its own decoder, so that a CSV file reads the same on
// every system; this test shows where the platform in use differs, and requires agreement
// wherever the input is valid UTF-8.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "encoding/utf8.h"
#include "support/readable_text.h"

namespace glossmill {
namespace {

std::u16string Platform(const std::string& bytes) {
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) {
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(out.data()),
                            n);
    }
    return out;
}

TEST(PlatformUtf8, AgreesOnValidText) {
    const std::string valid[] = {
        "plain ASCII, with, commas",
        std::string("NUL\0inside", 10),
        "caf\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBF \xEF\xBB\xBF",
        "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF \xF0\x90\x80\x80",
        "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80",
    };
    for (const std::string& bytes : valid) {
        EXPECT_EQ(testing::HexUnits(Platform(bytes)),
                  testing::HexUnits(encoding::DecodeUtf8(bytes)))
            << bytes;
    }
}

// Invalid input: each case is printed with both results. The platform must not drop the valid
// text around a bad sequence and must mark the bad sequence somehow; whether it gives the same
// number of U+FFFD is what the printed table shows.
TEST(PlatformUtf8, ShowsWhereInvalidSequencesDiffer) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"lone continuation", "a\x80z"},
        {"C0 C1 leads", "a\xC0\xAF\xC1\xBFz"},
        {"overlong E0", "a\xE0\x80\xAFz"},
        {"overlong F0", "a\xF0\x80\x80\xAFz"},
        {"encoded surrogate", "a\xED\xA0\x80z"},
        {"above U+10FFFF", "a\xF4\x90\x80\x80z"},
        {"F5-FF", "a\xF5\xFFz"},
        {"truncated three", "a\xE2\x82z"},
        {"truncated four", "a\xF0\x9F\x98z"},
        {"truncated at end", "a\xE2\x82"},
        {"standard example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64"},
    };
    int differing = 0;
    for (const Case& c : cases) {
        const std::u16string ours = encoding::DecodeUtf8(c.bytes);
        const std::u16string platform = Platform(c.bytes);
        const bool same = ours == platform;
        if (!same) ++differing;
        std::printf("  %-20s ours: %-40s platform: %s%s\n", c.name, testing::HexUnits(ours).c_str(),
                    testing::HexUnits(platform).c_str(), same ? "" : "  <- differs");
        ASSERT_FALSE(platform.empty()) << c.name;
        EXPECT_EQ(platform.front(), u'a') << c.name;
        EXPECT_NE(platform.find_first_not_of(u"abcdz"), std::u16string::npos) << c.name;
    }
    std::printf("  %d of %zu invalid cases differ from the project's decoder\n", differing,
                std::size(cases));
    RecordProperty("invalid_cases_differing", differing);
}

}  // namespace
}  // namespace glossmill
