#include "platform/file_replace.h"

#include <utility>

#include "platform/os.h"

namespace glossmill::os {
namespace {

bool Exists(const std::string& path) {
    return FileAttributes(path.c_str()) != kInvalidAttributes;
}

// Another process may take a free backup name between the look and the move: a few tries.
constexpr int kBackupTries = 3;

}  // namespace

std::string FreeBackupPath(const std::string& path) {
    std::string backup = path + ".bak";
    for (unsigned n = 2; Exists(backup); ++n) backup = path + ".bak" + std::to_string(n);
    return backup;
}

std::string TemporaryPathOf(const std::string& target) {
    return target + ".partial";
}

FileReplacement::FileReplacement(std::string target)
    : target_(std::move(target)), temporary_(TemporaryPathOf(target_)) {}

FileReplacement::~FileReplacement() {
    Discard();
}

void FileReplacement::Discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) RemoveFile(temporary_.c_str());
    temporary_.clear();
}

bool FileReplacement::Open() {
    if (file_ || temporary_.empty()) return false;
    file_ = OpenShared(temporary_.c_str(), "wb");
    return file_ != nullptr;
}

void FileReplacement::Write(std::string_view bytes) {
    if (!file_ || !complete_) {
        complete_ = false;
        return;
    }
    complete_ = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

FileWriteOutcome FileReplacement::Commit(ExistingFile existing) {
    if (!file_) return FileWriteOutcome::CannotWrite;
    bool complete = std::fflush(file_) == 0 && complete_;
    complete = std::fclose(file_) == 0 && complete;
    file_ = nullptr;
    if (!complete) {
        Discard();
        return FileWriteOutcome::CannotWrite;
    }
    const char* temporary = temporary_.c_str();
    const char* target = target_.c_str();
    if (existing == ExistingFile::KeepAsBackup && Exists(target_)) {
        bool kept = false;
        for (int i = 0; i < kBackupTries && !kept; ++i) {
            backup_ = FreeBackupPath(target_);
            // A move that replaces nothing: a backup that appeared meanwhile is never lost.
            kept = MoveFile(target, backup_.c_str(), false);
        }
        if (!kept) {
            backup_.clear();
            Discard();
            return FileWriteOutcome::BackupFailed;
        }
        if (MoveFile(temporary, target, false)) {
            temporary_.clear();
            return FileWriteOutcome::Written;
        }
        MoveFile(backup_.c_str(), target, false);  // the file goes back in place
        backup_.clear();
        Discard();
        return FileWriteOutcome::CannotWrite;
    }
    const bool replace = existing == ExistingFile::Replace;
    if (MoveFile(temporary, target, replace)) {
        temporary_.clear();
        return FileWriteOutcome::Written;
    }
    Discard();
    // A move that may not replace refuses a file that appeared at the target meanwhile.
    if (!replace && Exists(target_)) return FileWriteOutcome::TargetExists;
    return FileWriteOutcome::CannotWrite;
}

FileWriteOutcome WriteWholeFileSafely(const std::string& target, std::string_view bytes,
                                      ExistingFile existing, std::string* backupPath) {
    FileReplacement file(target);
    if (!file.Open()) return FileWriteOutcome::CannotWrite;
    file.Write(bytes);
    const FileWriteOutcome outcome = file.Commit(existing);
    if (backupPath) *backupPath = file.BackupPath();
    return outcome;
}

}  // namespace glossmill::os
