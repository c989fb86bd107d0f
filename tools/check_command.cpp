// glossmill check: one line per problem of a CSV file, "FILE:LINE: error|warning: message".
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "csv_check.h"
#include "host/os.h"

namespace glossmill::tool {
namespace {

constexpr const char* kUsage = "usage: glossmill check CSV --game iii|vc|sa";

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "glossmill check: %s\n%s\n", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
    std::string file, gameName;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--game") {
            if (i + 1 >= args.size()) return UsageError("--game needs a value");
            gameName = args[++i];
        } else if (a.rfind("--game=", 0) == 0) {
            gameName = a.substr(7);
        } else if (!a.empty() && a[0] == '-') {
            return UsageError("unknown option " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            return UsageError("more than one CSV file given");
        }
    }
    if (file.empty()) return UsageError("no CSV file given");
    host::Game game;
    if (gameName == "iii")
        game = host::Game::III;
    else if (gameName == "vc")
        game = host::Game::VC;
    else if (gameName == "sa")
        game = host::Game::SA;
    else
        return UsageError(gameName.empty() ? "no --game given"
                                           : "unknown game '" + gameName + "' (iii, vc or sa)");
    std::FILE* f = os::OpenShared(file.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "glossmill check: cannot read %s\n", file.c_str());
        return 1;
    }
    std::string bytes;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
    bool anyError = false;
    for (const CheckProblem& p : CheckCsv(bytes, game)) {
        anyError |= p.error;
        os::WriteText(stdout, file + ":" + std::to_string(p.line) + ": " +
                                  (p.error ? "error" : "warning") + ": " + p.message + "\n");
    }
    return anyError ? 1 : 0;
}

}  // namespace glossmill::tool
