#include "commands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "encoding/utf8.h"

namespace glossmill::tool {

int ReportFailure(const char* command, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", command, message.c_str());
    return 1;
}

int ReportUsageError(const char* command, const std::string& problem, const char* usage) {
    std::fprintf(stderr, "%s: %s\n%s\n", command, problem.c_str(), usage);
    return 2;
}

const host::GameDescription* GameNamed(const std::string& name, std::string& problem) {
    for (const host::Game g : {host::Game::III, host::Game::VC, host::Game::SA}) {
        if (name == host::Describe(g).shortName) return &host::Describe(g);
    }
    problem = name.empty() ? "--game is missing (iii, vc or sa)"
                           : "unknown game '" + name + "' (iii, vc or sa)";
    return nullptr;
}

LanguageLimits LanguageLimitsOf(const host::GameDescription& game) {
    if (game.languageIs32Bit) return {INT_MIN, INT_MAX};
    return {-128, 127};
}

bool ParseWholeNumber(const std::string& text, long& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

std::string PrintableText(std::u16string_view text) {
    std::u16string escaped;
    for (const char16_t u : text) {
        if (u == u'\\') {
            escaped += u"\\\\";
        } else if (u == u'\n') {
            escaped += u"\\n";
        } else if (u == u'\r') {
            escaped += u"\\r";
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            static constexpr char16_t kHex[] = u"0123456789ABCDEF";
            escaped += u"\\x";
            escaped.push_back(kHex[u >> 4]);
            escaped.push_back(kHex[u & 15]);
        } else {
            escaped.push_back(u);
        }
    }
    return encoding::EncodeUtf8(escaped);
}

std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string WithTrailingSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') {
        folder += kPathSeparator;
    }
    return folder;
}

std::string JoinPath(const std::string& folder, std::string_view relative) {
    std::string path = WithTrailingSeparator(folder);
    for (const char c : relative) path += (c == '\\' || c == '/') ? kPathSeparator : c;
    return path;
}

}  // namespace glossmill::tool
