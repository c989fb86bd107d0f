// Cases of Windows behaviour that the plug-ins rely on, run against the shipped-binary tier's
// stand-ins and, in the windows tier, against the real API under Wine, so that the stand-ins
// cannot drift from Windows. Include in one file per tier, which defines ApiUnderTest() and
// CaseFolder() (a Windows path of an empty folder, ending in `\`).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pe/windows_api.h"

namespace glossmill::pe {

// Defined by each tier's including file. Every case reaches the API through it.
const WindowsApi& ApiUnderTest();
// Ends in a backslash, so appending a relative name such as "p.ini" gives a full Windows path.
std::string CaseFolder();

namespace cases {

// Its file helpers go through the API's own fsopen, so they see the same files the API calls act
// on.
class WindowsApiCase : public ::testing::Test {
protected:
    // Taken afresh for each test, so every case builds its paths from what CaseFolder returns.
    void SetUp() override { dir_ = CaseFolder(); }
    const WindowsApi& Api() const { return ApiUnderTest(); }
    std::string Path(const std::string& relative) const { return dir_ + relative; }
    void Write(const std::string& relative, const std::string& bytes) const {
        // An ASSERT inside a void helper returns only from the helper. The test is marked failed
        // but keeps running.
        std::FILE* f = Api().fsopen(Path(relative).c_str(), "wb", 0x40 /* _SH_DENYNO */);
        ASSERT_NE(f, nullptr) << relative;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string Read(const std::string& relative) const {
        std::FILE* f = Api().fsopen(Path(relative).c_str(), "rb", 0x40);
        // A missing file gives a marker that an empty file never could, so a comparison shows
        // which case happened.
        if (!f) return "(missing)";
        std::string out;
        char buffer[512];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
        std::fclose(f);
        return out;
    }
    void MakeFolder(const std::string& relative) const {
        ASSERT_TRUE(Api().CreateDirectoryA(Path(relative).c_str(), nullptr)) << relative;
    }
    std::string ReadString(const char* section, const char* key, const char* fallback,
                           std::uint32_t size = 64, std::uint32_t* returned = nullptr) const {
        // One byte longer than the size passed and filled with '#', so any byte the call did not
        // write shows up in the returned text.
        std::vector<char> out(size + 1, '#');
        const std::uint32_t n = Api().GetPrivateProfileStringA(section, key, fallback, out.data(),
                                                               size, Path("p.ini").c_str());
        if (returned) *returned = n;
        return out.data();
    }
    // The names a pattern lists, in order, each with "/" after a folder's name.
    std::vector<std::string> List(const std::string& pattern, std::uint32_t* error) const {
        std::vector<std::string> names;
        FindData data;
        // Cleared first, so the error read after the loop comes from these calls.
        Api().SetLastError(0);
        void* find = Api().FindFirstFileA(Path(pattern).c_str(), &data);
        // Nothing is listed, and the error tells why: kErrorFileNotFound when nothing matches,
        // kErrorPathNotFound when the folder is missing.
        if (find == kInvalidHandle) {
            *error = Api().GetLastError();
            return names;
        }
        // A do-while loop, because FindFirstFileA has already filled data with the first match.
        do {
            // 0x10 is the folder attribute bit.
            names.push_back(std::string(data.name) + ((data.attributes & 0x10) ? "/" : ""));
        } while (Api().FindNextFileA(find, &data));
        *error = Api().GetLastError();
        // Called only after the last error has been read, so closing cannot overwrite it.
        Api().FindClose(find);
        return names;
    }

    std::string dir_;
};

// Section and key names are matched ignoring case. Blanks around keys and values are dropped, and
// one pair of quotes around a value is stripped.
TEST_F(WindowsApiCase, ProfileReads) {
    Write("p.ini",
          "; comment\r\n[Settings]\r\n  enable = 1 \r\nPath= \"quoted value\" \r\nSingle='x'\r\n"
          "Empty=\r\nNumber=12abc\r\nHex=0x1F\r\n[Other]\r\nEnable=7\r\n");
    const std::string file = Path("p.ini");
    // "settings" and "ENABLE" find the line "  enable = 1 " in [Settings] and give 1.
    EXPECT_EQ(Api().GetPrivateProfileIntA("settings", "ENABLE", 5, file.c_str()), 1u);
    EXPECT_EQ(Api().GetPrivateProfileIntA("Other", "Enable", 5, file.c_str()), 7u);
    // Digits are read up to the first non-digit: "12abc" gives 12.
    EXPECT_EQ(Api().GetPrivateProfileIntA("Settings", "Number", 5, file.c_str()), 12u);
    // A 0x prefix reads as hex: 0x1F gives 31.
    EXPECT_EQ(Api().GetPrivateProfileIntA("Settings", "Hex", 5, file.c_str()), 31u);
    // An empty value gives the default, not 0.
    EXPECT_EQ(Api().GetPrivateProfileIntA("Settings", "Empty", 5, file.c_str()), 5u);
    EXPECT_EQ(Api().GetPrivateProfileIntA("Settings", "Missing", 5, file.c_str()), 5u);
    // A file that does not exist also gives the default.
    EXPECT_EQ(Api().GetPrivateProfileIntA("Settings", "Missing", 5, Path("none.ini").c_str()), 5u);
    EXPECT_EQ(ReadString("Settings", "Path", "d"), "quoted value");
    EXPECT_EQ(ReadString("Settings", "Single", "d"), "x");
    EXPECT_EQ(ReadString("Settings", "Empty", "d"), "");
    EXPECT_EQ(ReadString("Settings", "Missing", "default  "), "default")
        << "trailing blanks of the default are dropped";
    EXPECT_EQ(ReadString("Nowhere", "Enable", "d"), "d");
    std::uint32_t n = 0;
    // A size of 5 holds four characters and the terminating NUL, so "quoted value" is cut to
    // "quot".
    EXPECT_EQ(ReadString("Settings", "Path", "d", 5, &n), "quot");
    EXPECT_EQ(n, 4u) << "a cut value returns the buffer size less one";
}

// The first write creates the file, with its section header.
TEST_F(WindowsApiCase, ProfileWrites) {
    const std::string file = Path("w.ini");
    ASSERT_TRUE(Api().WritePrivateProfileStringA("Settings", "Enable", "1", file.c_str()));
    ASSERT_TRUE(
        Api().WritePrivateProfileStringA("Settings", "GxtCsvPath", "a\\b.csv", file.c_str()));
    EXPECT_EQ(Read("w.ini"), "[Settings]\r\nEnable=1\r\nGxtCsvPath=a\\b.csv\r\n");
    // Section and key names match ignoring case, and the existing spellings "Settings" and
    // "Enable" stay.
    ASSERT_TRUE(Api().WritePrivateProfileStringA("settings", "ENABLE", "0", file.c_str()));
    EXPECT_EQ(Read("w.ini"), "[Settings]\r\nEnable=0\r\nGxtCsvPath=a\\b.csv\r\n")
        << "a key is replaced in place and keeps its spelling";
    // A section not yet in the file is added at its end.
    ASSERT_TRUE(Api().WritePrivateProfileStringA("Second", "Key", "v", file.c_str()));
    EXPECT_EQ(Read("w.ini"),
              "[Settings]\r\nEnable=0\r\nGxtCsvPath=a\\b.csv\r\n[Second]\r\nKey=v\r\n");
}

// A profile saved as "Unicode" (UTF-16LE after its mark, as Notepad saves it) reads as any other,
// and a write keeps it UTF-16LE.
TEST_F(WindowsApiCase, ProfileInUtf16) {
    // Widens ASCII to UTF-16LE by putting a zero byte after each character.
    const auto utf16 = [](const std::string& ascii) {
        std::string bytes;
        for (const char c : ascii) bytes += std::string{c, '\0'};
        return bytes;
    };
    // FF FE is the byte-order mark for UTF-16LE.
    Write("p.ini", "\xFF\xFE" + utf16("[Settings]\r\nEnable=1\r\nGxtCsvPath=a\\b.csv\r\n"));
    const std::string file = Path("p.ini");
    EXPECT_EQ(Api().GetPrivateProfileIntA("Settings", "Enable", 5, file.c_str()), 1u);
    EXPECT_EQ(ReadString("settings", "GXTCSVPATH", "d"), "a\\b.csv");
    ASSERT_TRUE(Api().WritePrivateProfileStringA("Settings", "Enable", "0", file.c_str()));
    EXPECT_EQ(Read("p.ini"),
              "\xFF\xFE" + utf16("[Settings]\r\nEnable=0\r\nGxtCsvPath=a\\b.csv\r\n"));
}

// Code page 1252 both ways, as the settings scan and San Andreas's text encoding use it.
TEST_F(WindowsApiCase, CodePage1252Conversions) {
    // Each byte pairs with the code unit at the same position in wide, for example 0x80 with
    // U+20AC.
    const std::string bytes = "A\x80\xE9\x9F";
    const std::u16string wide = u"A\u20AC\u00E9\u0178";
    char16_t units[8] = {};
    // A null output with size 0 asks only for the needed length, here 4 units.
    EXPECT_EQ(Api().MultiByteToWideChar(1252, 0, bytes.data(), 4, nullptr, 0), 4);
    ASSERT_EQ(Api().MultiByteToWideChar(1252, 0, bytes.data(), 4, units, 8), 4);
    EXPECT_EQ(std::u16string(units, 4), wide);
    char out[8] = {};
    // The same size query in the other direction, giving 4 bytes.
    EXPECT_EQ(Api().WideCharToMultiByte(1252, 0, wide.data(), 4, nullptr, 0, nullptr, nullptr), 4);
    ASSERT_EQ(Api().WideCharToMultiByte(1252, 0, wide.data(), 4, out, 8, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(out, 4), bytes);
    // A letter outside the code page, without best fit: the default character, and the flag.
    const char16_t outside = u'\u0100';
    int usedDefault = 0;
    ASSERT_EQ(Api().WideCharToMultiByte(1252, 0x400 /* WC_NO_BEST_FIT_CHARS */, &outside, 1, out, 8,
                                        nullptr, &usedDefault),
              1);
    EXPECT_EQ(out[0], '?');
    EXPECT_EQ(usedDefault, 1);
}

// Matching ignores case and also looks at 8.3 short names, so a long name can match through its
// short form.
TEST_F(WindowsApiCase, ListingPatternsAndOrder) {
    MakeFolder("t");
    // "d.fxtx" has the 8.3 short name D~XXXX.FXT, which "*.fxt" matches; the short name of
    // "long name.fxt.bak" ends in .BAK.
    for (const char* name :
         {"b.fxt", "A.FXT", "c.txt", "_u.fxt", "Z.Fxt", "d.fxtx", "long name.fxt.bak"})
        Write(std::string("t\\") + name, "x");
    // A folder whose name matches is listed along with the files, marked with "/".
    MakeFolder("t\\e.fxt");
    std::uint32_t error = 0;
    // "c.txt" and "long name.fxt.bak" do not match. The names sort by upper-cased bytes, A B D E Z
    // _, because '_' is 0x5F and 'Z' is 0x5A.
    EXPECT_EQ(List("t\\*.fxt", &error),
              (std::vector<std::string>{"A.FXT", "b.fxt", "d.fxtx", "e.fxt/", "Z.Fxt", "_u.fxt"}))
        << "names in the order of their upper-cased letters: Z before _";
    EXPECT_EQ(error, kErrorNoMoreFiles);
    // '?' matches exactly one character, and the folder and the pattern are written in a different
    // case from the files.
    EXPECT_EQ(List("T\\?.TXT", &error), (std::vector<std::string>{"c.txt"}));
    // "*" lists "." and ".." before the other names.
    const auto all = List("t\\*", &error);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], "./");
    EXPECT_EQ(all[1], "../");
    // An existing folder with no match gives kErrorFileNotFound, while a missing folder gives
    // kErrorPathNotFound.
    EXPECT_EQ(List("t\\*.gxt", &error), std::vector<std::string>{});
    EXPECT_EQ(error, kErrorFileNotFound);
    EXPECT_EQ(List("missing\\*.fxt", &error), std::vector<std::string>{});
    EXPECT_EQ(error, kErrorPathNotFound);
}

TEST_F(WindowsApiCase, MovesReplaceOnlyWhenAsked) {
    Write("from.txt", "new");
    Write("to.txt", "old");
    Api().SetLastError(0);
    // Without the replace flag an existing target is refused, and its content stays as it was.
    EXPECT_FALSE(Api().MoveFileExA(Path("from.txt").c_str(), Path("to.txt").c_str(), 0));
    EXPECT_EQ(Api().GetLastError(), kErrorAlreadyExists);
    EXPECT_EQ(Read("to.txt"), "old");
    // "TO.txt" names the existing to.txt, since case is ignored, so the move replaces it.
    EXPECT_TRUE(
        Api().MoveFileExA(Path("from.txt").c_str(), Path("TO.txt").c_str(), kMoveReplaceExisting));
    EXPECT_EQ(Read("to.txt"), "new");
    EXPECT_EQ(Read("from.txt"), "(missing)");
    // from.txt was moved away above, so the source is now missing.
    EXPECT_FALSE(Api().MoveFileExA(Path("from.txt").c_str(), Path("x.txt").c_str(), 0));
    EXPECT_EQ(Api().GetLastError(), kErrorFileNotFound);
    // The target's folder does not exist, which is a path error rather than a file error.
    EXPECT_FALSE(Api().MoveFileExA(Path("to.txt").c_str(), Path("no\\x.txt").c_str(), 0));
    EXPECT_EQ(Api().GetLastError(), kErrorPathNotFound);
    MakeFolder("d");
    // A folder is not replaced by a file even with the replace flag; the call reports access
    // denied.
    EXPECT_FALSE(
        Api().MoveFileExA(Path("to.txt").c_str(), Path("d").c_str(), kMoveReplaceExisting));
    EXPECT_EQ(Api().GetLastError(), kErrorAccessDenied);
}

TEST_F(WindowsApiCase, FoldersAttributesAndDeletion) {
    MakeFolder("Sub");
    // "sub" names the folder made as "Sub", because names ignore case.
    EXPECT_FALSE(Api().CreateDirectoryA(Path("sub").c_str(), nullptr));
    EXPECT_EQ(Api().GetLastError(), kErrorAlreadyExists);
    EXPECT_FALSE(Api().CreateDirectoryA(Path("no\\sub").c_str(), nullptr));
    EXPECT_EQ(Api().GetLastError(), kErrorPathNotFound);
    Write("Sub\\File.TXT", "x");
    // 0x20 is the plain-file attribute, 0x10 the folder attribute.
    EXPECT_EQ(Api().GetFileAttributesA(Path("SUB\\file.txt").c_str()), 0x20u);
    EXPECT_EQ(Api().GetFileAttributesA(Path("sub").c_str()), 0x10u);
    EXPECT_EQ(Api().GetFileAttributesA(Path("sub\\none.txt").c_str()), kInvalidAttributes);
    EXPECT_EQ(Api().GetLastError(), kErrorFileNotFound);
    EXPECT_EQ(Api().GetFileAttributesA(Path("none\\none.txt").c_str()), kInvalidAttributes);
    EXPECT_EQ(Api().GetLastError(), kErrorPathNotFound);
    // Deleting works through another case. The second attempt finds nothing to delete.
    EXPECT_TRUE(Api().DeleteFileA(Path("sub\\FILE.txt").c_str()));
    EXPECT_FALSE(Api().DeleteFileA(Path("sub\\file.txt").c_str()));
    EXPECT_EQ(Api().GetLastError(), kErrorFileNotFound);
    // After the delete, fsopen cannot open the file either.
    EXPECT_EQ(Api().fsopen(Path("sub\\file.txt").c_str(), "rb", 0x40), nullptr);
}

TEST_F(WindowsApiCase, PageProtection) {
    void* page = Api().CommittedPage(0x02 /* PAGE_READONLY */);
    std::uint32_t old = 0;
    // old receives the protection the page had before, 0x02.
    ASSERT_TRUE(Api().VirtualProtect(page, 4, 0x40 /* PAGE_EXECUTE_READWRITE */, &old));
    EXPECT_EQ(old, 0x02u);
    // This write succeeds only because the page is now writable.
    static_cast<unsigned char*>(page)[0] = 1;
    // Restores the earlier protection with old, and the same variable receives the protection
    // being replaced, 0x40.
    ASSERT_TRUE(Api().VirtualProtect(page, 4, old, &old));
    EXPECT_EQ(old, 0x40u);
    // Cleared so the error checked next comes only from the failing call.
    Api().SetLastError(0);
    EXPECT_FALSE(Api().VirtualProtect(Api().UnmappedAddress(), 4, 0x40, &old));
    // Wine's answer for a released page (real Windows was not available to compare).
    EXPECT_EQ(Api().GetLastError(), kErrorInvalidParameter);
}

}  // namespace cases
}  // namespace glossmill::pe
