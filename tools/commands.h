// The tool's commands; each returns the process exit status (0 done, 1 failed, 2 wrong usage).
#pragma once

#include <string>
#include <vector>
