// The tool's commands; each takes the arguments after its name and returns the process exit
// status: 0 done, 1 failed, 2 wrong usage. Every failure prints one line naming the problem.
#pragma once

#include <string>
#include <vector>

namespace glossmill::tool {

int RunCatalogue(const std::vector<std::string>& args);
int RunCheck(const std::vector<std::string>& args);
int RunCompile(const std::vector<std::string>& args);
int RunFind(const std::vector<std::string>& args);
int RunConvert(const std::vector<std::string>& args);
int RunNames(const std::vector<std::string>& args);
int RunShow(const std::vector<std::string>& args);

// Prints "COMMAND: MESSAGE" on standard error and returns 1, the status of a failed command.
int ReportFailure(const char* command, const std::string& message);

}  // namespace glossmill::tool
