// Writing a file whole or not at all, and replacing a file without losing it: the one way every
// file Glossmill makes (the key catalogue, the tool's outputs) reaches its place.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace glossmill::os {

// What becomes of a file that already stands where the new one goes.
enum class ExistingFile {
    Keep,          // it stays, and the new file is not put in place
    Replace,       // the new file takes its place
    KeepAsBackup,  // it is moved to FreeBackupPath first, then the new file takes its place
};

enum class FileWriteOutcome {
    Written,
    TargetExists,  // ExistingFile::Keep, and a file stands at the target
    CannotWrite,   // the file (or its temporary file) could not be written or put in place
    BackupFailed,  // the file to be replaced could not be moved to a backup: nothing replaced
};

// The first of PATH.bak, PATH.bak2, PATH.bak3, ... at which nothing stands, so that a backup
// never replaces an earlier one.
std::string FreeBackupPath(const std::string& path);

// The temporary file beside `target` that a new file is written to: TARGET.partial.
std::string TemporaryPathOf(const std::string& target);

// The steps of Commit, in order, for a test to stop the process between them.
enum class ReplacementStep {
    Flushed,     // the temporary file is complete and on the disk
    BackupMade,  // the file at the target has its backup name too (KeepAsBackup only)
    Moved,       // the new file stands at the target
};
// Called after each step (nullptr: nothing is called). For tests only.
void SetReplacementHook(void (*hook)(ReplacementStep step));

// A new file written under its temporary name and moved to its target only once complete and
// flushed to the disk, so that a crash or a full disk never leaves half a file there, and the
// target's name never disappears: a backup is a second name of the replaced file made before the
// new one is moved over it in one step (os::KeepBackupOf, os::PutInPlace). A target that is a
// symbolic link is the file it leads to: that file is replaced, its backup and the temporary file
// lie beside it, and the link stays. A replacement whose bytes equal the file in place leaves it
// as it is, without a backup. Unless Commit put it in place, the temporary file is removed when
// the object goes (an exception included).
class FileReplacement {
public:
    explicit FileReplacement(std::string target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file; false when it cannot be created.
    bool Open();
    // Appends bytes; a failed write makes Commit fail.
    void Write(std::string_view bytes);
    // Closes the file and puts it in place, dealing with a file at the target as `existing` says.
    // With KeepAsBackup the replaced file is put back should the last move fail.
    FileWriteOutcome Commit(ExistingFile existing);
    // The backup name Commit gave the replaced file; empty when it replaced none.
    const std::string& BackupPath() const { return backup_; }

private:
    void Discard();
    // Whether the temporary file's bytes equal the target's.
    bool SameAsTarget() const;

    std::string target_;
    std::string temporary_;
    std::string backup_;
    std::FILE* file_ = nullptr;
    bool complete_ = true;
};

// The whole of `bytes` written to `target` so; `backupPath`, when given, receives BackupPath().
FileWriteOutcome WriteWholeFileSafely(const std::string& target, std::string_view bytes,
                                      ExistingFile existing, std::string* backupPath = nullptr);

}  // namespace glossmill::os
