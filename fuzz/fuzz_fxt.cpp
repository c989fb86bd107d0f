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
    std::size_t textUnits = 0;
    for (const auto& entry : glossmill::sources::ParseCleoText(bytes)) {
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
