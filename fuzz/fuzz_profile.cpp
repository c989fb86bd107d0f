// The settings file as users and other tools leave it: any bytes, through the profile rules over
// text (reading values and integers, setting a value, the header rewrite). A value just set must
// read back as it was set.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glossmill;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* key : {"Enable", "GxtCsvPath", "SACharEncoding"}) {
        if (const auto value = host::FindProfileValue(text, "settings", key)) {
            host::ParseProfileInt(*value);
        }
    }
    const std::string set = host::SetProfileValue(text, "Settings", "Added", "value");
    if (host::FindProfileValue(set, "SETTINGS", "added") != "value") std::abort();
    const std::string rewritten = host::RewriteProfileWithHeader(set, "; header\n");
    host::FindProfileValue(rewritten, "Settings", "Added");
    return 0;
}
