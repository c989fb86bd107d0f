// The .fxt line parser on any bytes. Checks the shape of every entry it gives.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sources/cleo_text.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using glossmill::sources::UnmarkedCleoBytes;
    // As San Andreas reads files without a mark (code page 1252 here), and as III and Vice City
    // do (each byte its own unit): the same entries, texts of the same lengths.
    const auto ansi = glossmill::sources::ParseCleoText(bytes, UnmarkedCleoBytes::AnsiCodePage);
    const auto values = glossmill::sources::ParseCleoText(bytes, UnmarkedCleoBytes::ByteValues);
    Check(ansi.size() == values.size());
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        Check(ansi[i].key == values[i].key && ansi[i].text.size() == values[i].text.size());
    }
    std::size_t textUnits = 0;
    for (const auto& entry : ansi) {
        const std::string& key = entry.key;
        Check(!key.empty() && key.size() <= 7);
        Check(key.find_first_of(" \t\n") == std::string::npos);
        Check(key[0] != ';' && key[0] != '#' && key[0] != ' ' && key[0] != '\r');
        Check(key.size() < 2 || key[0] != '/' || key[1] != '/');
        Check(entry.text.find(u'\n') == std::u16string::npos);
        Check(entry.text.find(u'\0') == std::u16string::npos);
        textUnits += entry.text.size();
    }
    Check(textUnits <= size);  // code page 1252: one unit per byte at most
    return 0;
}
