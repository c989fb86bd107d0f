// Whole files in and out for the tool's commands, and the one guard every command that writes
// puts before its output: no output replaces an input, nor a file of another kind, nor any file
// without --force; what --force replaces is kept as a backup.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/games.h"

namespace glossmill::tool {

// `path`, which the tool holds as UTF-8, as std::filesystem takes it on every platform.
std::filesystem::path FileSystemPath(const std::string& path);

// Reads the whole file; false when it cannot be opened or read, CannotReadMessage then saying why.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// "cannot read PATH (WHY)" for the ReadWholeFile that just failed: no such file, a folder, locked
// by another program, access denied, too large.
std::string CannotReadMessage(const std::string& path);

// The kinds of file the commands write; a file of one kind is never replaced by another.
enum class OutputKind {
    Csv,       // a custom-text CSV file: its header row begins with the Table column
    Gxt,       // a GXT file, of any of the games' layouts
    NameList,  // a list of key names, one a line
    Report,    // a report of changed texts: its header row begins with the change column
};

// Why writing `output` would lose someone's work, as the command's one failure line; empty when
// the command may go on. Refused: the same file as one of `inputs` (whatever path leads to it:
// another letter case, a link); a folder; a file of another kind than `kind`, even with `force`
// (an empty file is of every kind); any other existing file without `force`. `inPlace` names
// the input the command is asked to replace (convert --in-place): it alone may be the output.
std::string OutputProblem(const std::string& output, const std::vector<std::string>& inputs,
                          OutputKind kind, bool force, const std::string& inPlace = {});

// "cannot write OUTPUT (WHY)" after a write of `output` failed somewhere out of sight: found by
// trying to create its temporary file again.
std::string CannotWriteMessage(const std::string& output);

// Writes `bytes` to `output` through a temporary file beside it that is moved into place once
// complete, so that a failure never leaves half a file there. With `replace` an existing file is
// moved to its first free backup name (NAME.bak, NAME.bak2, ...) first, and `backup` receives
// that name (empty when nothing was replaced); without it a file that stands there is kept and
// nothing is written. On failure `problem` receives the command's failure line, "cannot write
// OUTPUT (WHY)" when the file could not be written, and nothing at `output` has changed.
bool WriteOutputFile(const std::string& output, std::string_view bytes, bool replace,
                     std::string& backup, std::string& problem);

// Appends the paths of the .gxt files in the game folder's text folders (under either of the
// game's names for them): inputs of the commands that read them.
void AddGameGxtFiles(const std::string& gameDir, const host::GameDescription& game,
                     std::vector<std::string>& paths);

// Prints "COMMAND: kept the replaced file as BACKUP" when `backup` names one.
void ReportBackup(const char* command, const std::string& backup);

}  // namespace glossmill::tool
