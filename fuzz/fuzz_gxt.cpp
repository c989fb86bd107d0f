// The GXT readers on any bytes: the recogniser's path and each layout's parser on the same
// bytes, whatever they announce. Checks that every view lies inside the input, that no file
// yields more keys than it has room for, that both orders of the hashed-table layout give the
// same keys, and that the entries decode every text.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gxt/gxt_reader.h"

namespace {

using namespace glossmill;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool Inside(std::string_view part, std::string_view whole) {
    if (part.empty()) return true;
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

void CheckViews(const std::vector<gxt::GxtEntryView>& views, std::string_view bytes) {
    Check(views.size() <= bytes.size() / 8);
    for (const gxt::GxtEntryView& v : views) {
        Check(Inside(v.text, bytes));
        Check(Inside(v.keyName, bytes));
        Check(v.table == "MAIN" || Inside(v.table, bytes));
        Check(v.table.size() <= 8 && v.keyName.size() <= 8);
        if (v.encoding == gxt::GxtTextEncoding::Utf16LE) {
            Check(v.text.size() % 2 == 0);
        } else if (v.encoding == gxt::GxtTextEncoding::CodePage1252) {
            Check(v.text.find('\0') == std::string_view::npos);
        }
    }
}

// An order-free digest of every key (table, hash, where its text lies), for comparing two
// readings of one file.
std::uint64_t Digest(const std::vector<gxt::GxtEntryView>& views, std::string_view bytes) {
    std::uint64_t sum = 0;
    for (gxt::GxtEntryView v : views) {
        v.text = gxt::MeasuredText(v.text, v.encoding);
        std::uint64_t x = v.keyHash;
        x = x * 0x9E3779B97F4A7C15ull + v.table.size();
        x = x * 0x9E3779B97F4A7C15ull + v.text.size();
        if (!v.text.empty()) x = x * 0x9E3779B97F4A7C15ull + (v.text.data() - bytes.data());
        sum += x ^ (x >> 29);
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::vector<gxt::GxtEntryView> views;
    const bool recognised = gxt::ScanGxtBytes(bytes, views);
    Check(recognised == (gxt::RecogniseGxtLayout(bytes) != gxt::GxtLayout::Unknown));
    Check(recognised || views.empty());
    CheckViews(views, bytes);

    std::vector<gxt::GxtEntryView> unordered;
    gxt::ScanGxtBytes(bytes, unordered, gxt::GxtScan::Fast);
    CheckViews(unordered, bytes);
    Check(unordered.size() == views.size());
    Check(Digest(unordered, bytes) == Digest(views, bytes));

    // Each layout's parser on bytes of any layout. Large inputs (the real files among the seeds)
    // only take the recogniser's path, which keeps the runs on them short.
    if (size <= 64 * 1024) {
        for (auto scan :
             {gxt::ScanKeyBlockLayout, gxt::ScanTableLayout, gxt::ScanHashedTableLayout}) {
            std::vector<gxt::GxtEntryView> layout;
            scan(bytes, layout);
            CheckViews(layout, bytes);
        }
    }

    for (const gxt::GxtEntryView& v : views) {
        const gxt::GxtEntry entry = gxt::ToGxtEntry(v);
        const std::size_t units =
            v.encoding == gxt::GxtTextEncoding::Utf16LE ? v.text.size() / 2 : v.text.size();
        Check(entry.Text.size() == units);
        Check(entry.KeyHash == gxt::FormatKeyHash(v.keyHash));
        Check(entry.Table == v.table && entry.KeyName == v.keyName);
    }
    return 0;
}
