#include <cstdio>

#include "commands.h"

namespace glossmill::tool {

int RunCatalogue(const std::vector<std::string>&) {
    std::fprintf(stderr, "glossmill catalogue: not available in this version\n");
    return 1;
}

}  // namespace glossmill::tool
