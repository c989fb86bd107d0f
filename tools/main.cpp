// glossmill: the command-line tool for translators and modders. Its commands are subcommands of
// one command line (command_line.h), each defined and registered in its own *_command.cpp file.
#include "command_line.h"
#include "platform/os.h"

int main(int argc, char** argv) {
    // Paths and arguments as UTF-8 whatever the system: on Windows from the wide command line
    // and through the wide file API, so that a folder or text in any alphabet works.
    glossmill::os::UseUtf8Paths();
    // Output in blocks wherever it goes (on Windows a character device such as NUL too).
    glossmill::os::BufferStandardStreams();
    return glossmill::tool::RunCommandLine(glossmill::os::CommandLineArguments(argc, argv));
}
