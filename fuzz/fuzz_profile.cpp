// The settings file as users and other tools leave it: any bytes, read through the profile
// calls, the settings reader and the header rewrite, which must stay within their buffers.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/profile_file.h"
#include "core/settings.h"
#include "host/os.h"
#include "host/sdk.h"

namespace {

std::string Folder() {
    static std::string folder = [] {
        char pattern[] = "/tmp/glossmill-fuzz-profile-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made) + "/";
    }();
    return folder;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glossmill;
    const std::string folder = Folder();
    std::string dir = folder + "quarnby_mods";
    mkdir(dir.c_str(), 0777);
    dir += "/Glossmill";
    mkdir(dir.c_str(), 0777);
    const std::string ini = dir + "/glossmill.ini";
    WriteFile(ini, data, size);

    host::SetGameFolder(folder.c_str());
    core::PluginSettings& settings = core::Settings();
    settings.Reset();
    settings.Read();
    if (std::memchr(settings.GxtCsvPath, 0, sizeof settings.GxtCsvPath) == nullptr) std::abort();

    char out[16];
    os::ProfileReadString("Settings", "GxtCsvPath", "default", out, sizeof out, ini.c_str());
    if (std::strlen(out) >= sizeof out) std::abort();
    os::ProfileReadInt("settings", "ENABLE", 7, ini.c_str());

    const core::ProfileFile file(ini);
    file.WriteString("Settings", "Added", "value");
    file.RewriteWithHeader("; header\n");
    settings.Read();
    return 0;
}
