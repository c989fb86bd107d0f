/*
 * Reads and writes the files the commands work with, and decides whether an output path may be
 * used. Before anything is written, OutputProblem refuses an output that is an input, a folder or
 * a device. It also refuses an existing file of another kind, and one replaced without --force
 * unless it is rewritten in place. ReadWholeFile and WriteOutputFile store the OS error of a
 * failure in g_lastError, which CannotReadMessage and WriteOutputFile turn into words through
 * ErrorWords. WriteOutputFile writes through a replacement object and hands back the backup path
 * that ReportBackup prints.
 */
#include "file_output.h"

#include <cstdio>
#include <new>

#include "commands.h"
#include "gxt/gxt_reader.h"
#include "gxt/key_names.h"
#include "platform/file_replace.h"
#include "platform/folder_listing.h"
#include "platform/os.h"
#include "sources/csv_reader.h"
#include "sources/language_columns.h"

namespace glossmill::tool {
namespace {

// NameList, and any value the switch does not list, gets the name-list wording.
const char* KindName(OutputKind kind) {
    switch (kind) {
        case OutputKind::Csv:
            return "a CSV file of texts";
        case OutputKind::Gxt:
            return "a GXT file";
        case OutputKind::Report:
            return "a report of changed texts";
        case OutputKind::NameList:
            break;
    }
    return "a list of key names";
}

// Whether the file's bytes are of `kind`, so that the command's own output may replace them.
bool IsOfKind(std::string_view bytes, OutputKind kind) {
    // An empty file matches every kind, so it may always be replaced.
    if (bytes.empty()) return true;  // nothing to lose but the name
    switch (kind) {
        case OutputKind::Csv: {
            const std::vector<std::u16string> header =
                sources::CsvHeaderRow(sources::DecodeCsvContent(bytes));
            if (header.empty()) return false;
            // A catalogue's second mark opens its header row.
            std::u16string_view first = header[0];
            // A U+FEFF left at the start of the first cell is dropped so that "Table" still
            // compares equal to "table".
            if (!first.empty() && first[0] == 0xFEFF) first.remove_prefix(1);
            return sources::NormaliseHeaderName(first) == u"table";
        }
        case OutputKind::Report: {
            const std::vector<std::u16string> header =
                sources::CsvHeaderRow(sources::DecodeCsvContent(bytes));
            return !header.empty() && sources::NormaliseHeaderName(header[0]) == u"change";
        }
        case OutputKind::Gxt:
            return gxt::RecogniseGxtLayout(bytes) != gxt::GxtLayout::Unknown;
        case OutputKind::NameList:
            break;
    }
    // For a name list, a NUL byte marks a file that is not text; otherwise every line must parse
    // without a bad line.
    if (bytes.find('\0') != std::string_view::npos) return false;
    const gxt::KeyNameList list = gxt::ParseKeyNameList(bytes);
    return list.badLines.empty();
}

// Why the last read or write of a command failed, as the OS layer said it.
os::FileError g_lastError = os::FileError::None;

// The OS layer's error in words, for "cannot read X (...)" and "cannot write X (...)".
std::string ErrorWords(os::FileError error, bool writing) {
    // None and Other get the generic wording; NotFound and Denied are worded differently for
    // reading and for writing.
    switch (error) {
        case os::FileError::NotFound:
            return writing ? "its folder does not exist" : "no such file";
        case os::FileError::Folder:
            return "it is a folder";
        case os::FileError::Locked:
            return "another program has it open and locked: close it there";
        case os::FileError::Denied:
            return writing ? "access denied: the file or its folder is read-only, or another "
                             "user's"
                           : "access denied: the file is another user's, or the system's";
        case os::FileError::DiskFull:
            return "the disk is full";
        case os::FileError::TooLarge:
            return "the file is too large";
        case os::FileError::None:
        case os::FileError::Other:
            break;
    }
    return "the system refused it";
}

// The error of a call that just failed; a folder where a file was meant is named as such
// whatever the system calls it (Windows refuses access to it).
os::FileError ErrorOfFailedCall(const std::string& path) {
    // The error is read first, before another system call is made.
    const os::FileError error = os::LastFileError();
    const std::uint32_t attributes = os::FileAttributes(path.c_str());
    // A folder at the path takes precedence over whatever error the system gave.
    if (attributes != os::kInvalidAttributes && (attributes & os::kAttributeDirectory)) {
        return os::FileError::Folder;
    }
    return error;
}

}  // namespace

std::filesystem::path FileSystemPath(const std::string& path) {
    // The string's bytes are taken as UTF-8, so a non-ASCII name reaches std::filesystem without a
    // locale conversion.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::FILE* file = os::OpenShared(path.c_str(), "rb");
    if (!file) {
        g_lastError = ErrorOfFailedCall(path);
        return false;
    }
    bytes.clear();
    // Room for the whole file at once where its size is known, so that no byte is copied twice.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        // If the seek fails, or ftell gives 0 or -1, nothing is reserved; the read loop works
        // either way. The seek back to the start is needed before reading.
        if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
        std::fseek(file, 0, SEEK_SET);
    }
    char buffer[1 << 16];
    std::size_t n = 0;
    // A failed allocation while appending becomes TooLarge, with the file closed and the partial
    // bytes dropped.
    try {
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        bytes.clear();
        g_lastError = os::FileError::TooLarge;
        return false;
    }
    // fread returns 0 both at end of file and on error; ferror tells the two apart.
    const bool ok = std::ferror(file) == 0;
    if (!ok) g_lastError = ErrorOfFailedCall(path);
    std::fclose(file);
    return ok;
}

std::string CannotReadMessage(const std::string& path) {
    return "cannot read " + ShownPath(path) + " (" + ErrorWords(g_lastError, false) + ")";
}

// An empty result means the output may be written. The same-file test comes first so an input is
// never overwritten, and the kind test refuses even with --force.
std::string OutputProblem(const std::string& output, const std::vector<std::string>& inputs,
                          OutputKind kind, bool force, const std::string& inPlace) {
    os::FileIdentity target;
    // Nothing there (or a dangling link): no input is lost, and no file is replaced.
    if (!os::IdentifyFile(output.c_str(), target)) return {};
    for (const std::string& input : inputs) {
        os::FileIdentity other;
        if (input.empty() || !os::IdentifyFile(input.c_str(), other) || other != target) continue;
        // Only the input spelled exactly like inPlace may be the output; at the test further down,
        // it also needs no --force.
        if (input == inPlace) continue;
        return output + " is the same file as " + input +
               ", which this command reads: give -o another name";
    }
    if ((os::FileAttributes(output.c_str()) & os::kAttributeDirectory) != 0) {
        return output + " is a folder: give -o a file name";
    }
    // A device or a pipe (/dev/null): replacing it would move the device itself aside and put a
    // file in its place.
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(FileSystemPath(output), error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return output + " is not a file (a device or a pipe): give -o a file name";
    }
    std::string bytes;
    // An existing file that cannot be read is never replaced.
    if (!ReadWholeFile(output, bytes)) {
        return output + " already exists and cannot be read: it is not replaced";
    }
    if (!IsOfKind(bytes, kind)) {
        return output + " is not " + KindName(kind) +
               ": it is not replaced, even with --force; give -o another name";
    }
    if (!force && output != inPlace) {
        return output + " already exists; use --force to replace it (it is kept as a backup)";
    }
    return {};
}

std::string CannotWriteMessage(const std::string& output) {
    // Creates and removes a file at the temporary path beside the output so the error describes
    // that folder. If the probe succeeds, the error stays Other and the message reads "the system
    // refused it".
    const std::string probe = os::TemporaryPathOf(output);
    os::FileError error = os::FileError::Other;
    if (std::FILE* file = os::OpenShared(probe.c_str(), "wb")) {
        std::fclose(file);
        os::RemoveFile(probe.c_str());
    } else {
        error = os::LastFileError();
    }
    return "cannot write " + ShownPath(output) + " (" + ErrorWords(error, true) + ")";
}

bool WriteOutputFile(const std::string& output, std::string_view bytes, bool replace,
                     std::string& backup, std::string& problem) {
    backup.clear();
    // The steps of WriteWholeFileSafely one by one, so that a failed one's error is known.
    os::FileReplacement file(output);
    os::FileWriteOutcome outcome = os::FileWriteOutcome::CannotWrite;
    g_lastError = os::FileError::Other;
    if (!file.Open()) {
        // The error comes from the temporary path; Folder there is turned into Other, so the
        // message never calls the output itself a folder.
        g_lastError = ErrorOfFailedCall(os::TemporaryPathOf(output));
        if (g_lastError == os::FileError::Folder) g_lastError = os::FileError::Other;
    } else {
        file.Write(bytes);
        // Without replace an existing target is kept, which gives TargetExists; with it the old
        // file is moved to a backup name.
        outcome = file.Commit(replace ? os::ExistingFile::KeepAsBackup : os::ExistingFile::Keep);
        if (outcome == os::FileWriteOutcome::CannotWrite) g_lastError = os::LastFileError();
        // The backup path is read even on failure; it was cleared at the start, so it stays empty
        // when Open fails.
        backup = file.BackupPath();
    }
    switch (outcome) {
        case os::FileWriteOutcome::Written:
            return true;
        case os::FileWriteOutcome::TargetExists:
            problem = output + " appeared meanwhile; it is kept and nothing was written";
            return false;
        case os::FileWriteOutcome::BackupFailed:
            problem = "cannot move " + output + " to a backup name; nothing was replaced";
            return false;
        case os::FileWriteOutcome::CannotWrite:
            break;
    }
    problem = "cannot write " + ShownPath(output) + " (" + ErrorWords(g_lastError, true) + ")";
    return false;
}

void AddGameGxtFiles(const std::string& gameDir, const host::GameDescription& game,
                     std::vector<std::string>& paths) {
    // Each of the game's GXT folders under gameDir adds its .gxt files, joined to that folder's
    // path.
    for (const char* name : game.gxtFolders) {
        const std::string folder = JoinPath(gameDir, name);
        for (const std::string& file : host::ListFilesWithExtension(folder.c_str(), ".gxt")) {
            paths.push_back(JoinPath(folder, file));
        }
    }
}

void ReportBackup(const char* command, const std::string& backup) {
    // Prints only when a backup was actually made.
    if (!backup.empty()) std::printf("%s: kept the replaced file as %s\n", command, backup.c_str());
}

}  // namespace glossmill::tool
