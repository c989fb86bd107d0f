#include "platform/file_replace.h"

#include <cstring>
#include <utility>

#include "platform/os.h"

namespace glossmill::os {
namespace {

bool Exists(const std::string& path) {
    return FileAttributes(path.c_str()) != kInvalidAttributes;
}

// Another process may take a free backup name between the look and the link: a few tries.
constexpr int kBackupTries = 3;

void (*replacementHook)(ReplacementStep) = nullptr;

void Reached(ReplacementStep step) {
    if (replacementHook) replacementHook(step);
}

// Whether two open files hold the same bytes from where they stand.
bool SameBytes(std::FILE* a, std::FILE* b) {
    char x[16384], y[16384];
    for (;;) {
        const std::size_t n = std::fread(x, 1, sizeof x, a);
        const std::size_t m = std::fread(y, 1, sizeof y, b);
        if (n != m || std::memcmp(x, y, n) != 0) return false;
        if (n < sizeof x) return std::ferror(a) == 0 && std::ferror(b) == 0;
    }
}

}  // namespace

void SetReplacementHook(void (*hook)(ReplacementStep step)) {
    replacementHook = hook;
}

std::string FreeBackupPath(const std::string& path) {
    std::string backup = path + ".bak";
    for (unsigned n = 2; Exists(backup); ++n) backup = path + ".bak" + std::to_string(n);
    return backup;
}

std::string TemporaryPathOf(const std::string& target) {
    return target + ".partial";
}

FileReplacement::FileReplacement(std::string target)
    : target_(LinkedFilePath(target)), temporary_(TemporaryPathOf(target_)) {}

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

bool FileReplacement::SameAsTarget() const {
    std::FILE* in = OpenShared(target_.c_str(), "rb");
    if (!in) return false;
    std::FILE* made = OpenShared(temporary_.c_str(), "rb");
    const bool same = made && SameBytes(in, made);
    if (made) std::fclose(made);
    std::fclose(in);
    return same;
}

FileWriteOutcome FileReplacement::Commit(ExistingFile existing) {
    if (!file_) return FileWriteOutcome::CannotWrite;
    // The bytes reach the disk before the file takes the target's name: a crash afterwards
    // finds the whole new file there, never an empty one.
    bool complete = FlushToDisk(file_) && complete_;
    complete = std::fclose(file_) == 0 && complete;
    file_ = nullptr;
    if (!complete) {
        Discard();
        return FileWriteOutcome::CannotWrite;
    }
    Reached(ReplacementStep::Flushed);
    const char* temporary = temporary_.c_str();
    const char* target = target_.c_str();
    if (existing != ExistingFile::Keep && Exists(target_) && SameAsTarget()) {
        Discard();
        return FileWriteOutcome::Written;
    }
    if (existing == ExistingFile::KeepAsBackup && Exists(target_)) {
        bool kept = false;
        for (int i = 0; i < kBackupTries && !kept; ++i) {
            backup_ = FreeBackupPath(target_);
            // A second name that replaces nothing: a backup that appeared meanwhile is never lost,
            // and the target keeps its name throughout.
            kept = KeepBackupOf(target, backup_.c_str());
        }
        if (!kept) {
            backup_.clear();
            Discard();
            return FileWriteOutcome::BackupFailed;
        }
        Reached(ReplacementStep::BackupMade);
        if (PutInPlace(temporary, target, true)) {
            temporary_.clear();
            Reached(ReplacementStep::Moved);
            return FileWriteOutcome::Written;
        }
        // The old file still stands at the target: its second name goes.
        RemoveFile(backup_.c_str());
        backup_.clear();
        Discard();
        return FileWriteOutcome::CannotWrite;
    }
    const bool replace = existing == ExistingFile::Replace;
    if (PutInPlace(temporary, target, replace)) {
        temporary_.clear();
        Reached(ReplacementStep::Moved);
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
