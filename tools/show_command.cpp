#include <cstdio>

#include "commands.h"

namespace glossmill::tool {

int RunShow(const std::vector<std::string>&) {
    std::fprintf(stderr, "glossmill show: not available in this version\n");
    return 1;
}

}  // namespace glossmill::tool
