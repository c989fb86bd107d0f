// Finding and reading the game's GXT files, and writing the catalogue file safely.
#include "gxt/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <new>

#include "game/code_patch.h"
#include "game/games.h"
#include "platform/file_replace.h"
#include "platform/folder_listing.h"
#include "platform/os.h"

namespace glossmill::gxt {
namespace {

bool Exists(const std::string& path) {
    return os::FileAttributes(path.c_str()) != os::kInvalidAttributes;
}

os::ExistingFile ExistingFileOf(ExistingOutput existing) {
    switch (existing) {
        case ExistingOutput::Keep:
            return os::ExistingFile::Keep;
        case ExistingOutput::Replace:
            return os::ExistingFile::Replace;
        case ExistingOutput::ReplaceKeepingBackup:
            break;
    }
    return os::ExistingFile::KeepAsBackup;
}

// Writes the catalogue under the temporary name and moves the complete file to `outputPath`; on
// any failure nothing stands at `outputPath` that was not there before.
CatalogueOutcome WriteCompleteFile(const std::string& outputPath, ExistingOutput existing,
                                   KeyCatalogueBuilder& catalogue, CatalogueSummary& summary) {
    os::FileReplacement file(outputPath);
    if (!file.Open()) return CatalogueOutcome::CannotWrite;
    CatalogueText text = catalogue.Write([&](std::string_view piece) { file.Write(piece); });
    summary.languages = std::move(text.languages);
    summary.rows = text.rows;
    const os::FileWriteOutcome outcome = file.Commit(ExistingFileOf(existing));
    summary.backup = file.BackupPath();
    switch (outcome) {
        case os::FileWriteOutcome::Written:
            return CatalogueOutcome::Written;
        case os::FileWriteOutcome::TargetExists:
            return CatalogueOutcome::OutputExists;
        case os::FileWriteOutcome::BackupFailed:
            return CatalogueOutcome::BackupFailed;
        case os::FileWriteOutcome::CannotWrite:
            break;
    }
    return CatalogueOutcome::CannotWrite;
}

// Reads the files `summary.files` of `summary.folder` and merges them into one catalogue, which
// `finish` writes; the outcome is NoneRecognised when none of them is a GXT file.
template <class Finish>
void ReadListedFiles(const KeyNameMap* names, const encoding::FontTable* letters,
                     const ByteUnits* byteUnits, CatalogueSummary& summary, Finish finish) {
    // Every file is read and recognised first, so that the languages are known before the keys
    // are merged. The merged rows point into these bytes.
    std::vector<GxtFileBytes> contents;
    std::vector<std::string> languages;
    for (const std::string& name : summary.files) {
        GxtFileBytes bytes;
        if (!ReadWholeGxtFile(JoinPath(summary.folder, name).c_str(), bytes) ||
            RecogniseGxtLayout(bytes.View()) == GxtLayout::Unknown) {
            summary.skipped.push_back(name);
            continue;
        }
        contents.push_back(std::move(bytes));
        languages.push_back(LanguageNameOf(name));
    }
    if (contents.empty()) {
        summary.outcome = CatalogueOutcome::NoneRecognised;
        return;
    }
    KeyCatalogueBuilder catalogue(languages);
    catalogue.WriteLettersOf(letters);
    catalogue.ReadBytesAs(byteUnits);
    // Files of one game mostly hold the same keys: room for the largest file's keys is room for
    // nearly all rows.
    std::size_t largest = 0;
    for (const GxtFileBytes& bytes : contents) {
        largest = std::max(largest, CountGxtKeys(bytes.View()));
    }
    catalogue.Reserve(largest);
    catalogue.UseKeyNames(names);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        catalogue.BeginFile(i);
        ScanGxtBytes(contents[i].View(), catalogue, GxtScan::Fast);
    }
    summary.keysRead = catalogue.KeysAdded();
    summary.rowsNamed = catalogue.RowsNamed();
    summary.outcome = finish(catalogue);
}

// Lists the .gxt files of the first of `textFolders` that lists any into `summary`; false
// (outcome NoGxtFiles) when none does.
bool ListTextFolder(const std::vector<std::string>& textFolders, CatalogueSummary& summary) {
    for (const std::string& folder : textFolders) {
        summary.files = host::ListFilesWithExtension(folder.c_str(), ".gxt");
        if (summary.files.empty()) continue;
        summary.folder = folder;
        return true;
    }
    summary.outcome = CatalogueOutcome::NoGxtFiles;
    return false;
}

void ReadAndWrite(const std::vector<std::string>& textFolders, const std::string& outputPath,
                  ExistingOutput existing, const KeyNameMap* names,
                  const encoding::FontTable* letters, const ByteUnits* byteUnits,
                  CatalogueSummary& summary) {
    if (!ListTextFolder(textFolders, summary)) return;
    ReadListedFiles(names, letters, byteUnits, summary, [&](KeyCatalogueBuilder& catalogue) {
        return WriteCompleteFile(outputPath, existing, catalogue, summary);
    });
}

// The catalogue of the listed files, built in memory into `bytes`.
CatalogueSummary BuildInMemory(CatalogueSummary summary, std::string& bytes,
                               const encoding::FontTable* letters, const ByteUnits* byteUnits) {
    bytes.clear();
    try {
        ReadListedFiles(nullptr, letters, byteUnits, summary, [&](KeyCatalogueBuilder& catalogue) {
            CatalogueText text =
                catalogue.Write([&](std::string_view piece) { bytes.append(piece); });
            summary.languages = std::move(text.languages);
            summary.rows = text.rows;
            return CatalogueOutcome::Written;
        });
    } catch (const std::bad_alloc&) {
        bytes.clear();
        summary.outcome = CatalogueOutcome::OutOfMemory;
    }
    return summary;
}

}  // namespace

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
        const bool slashesOnly =
            folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos;
        path += slashesOnly ? '/' : '\\';
    }
    path += name;
    return path;
}

CatalogueSummary WriteKeyCatalogueFromFolders(const std::vector<std::string>& textFolders,
                                              const std::string& outputPath,
                                              ExistingOutput existing, const KeyNameMap* names,
                                              const encoding::FontTable* letters,
                                              const ByteUnits* byteUnits) {
    CatalogueSummary summary;
    if (existing == ExistingOutput::Keep && Exists(outputPath)) {
        summary.outcome = CatalogueOutcome::OutputExists;
        return summary;
    }
    // The catalogue is built in memory (a few times the GXT files' size); when the process
    // cannot have that much, nothing is written.
    try {
        ReadAndWrite(textFolders, outputPath, existing, names, letters, byteUnits, summary);
    } catch (const std::bad_alloc&) {
        summary.outcome = CatalogueOutcome::OutOfMemory;
    }
    return summary;
}

CatalogueSummary BuildKeyCatalogueFromFolders(const std::vector<std::string>& textFolders,
                                              std::string& bytes,
                                              const encoding::FontTable* letters,
                                              const ByteUnits* byteUnits) {
    CatalogueSummary summary;
    bytes.clear();
    if (!ListTextFolder(textFolders, summary)) return summary;
    return BuildInMemory(std::move(summary), bytes, letters, byteUnits);
}

CatalogueSummary BuildKeyCatalogueOfFile(const std::string& folder, const std::string& fileName,
                                         std::string& bytes, const encoding::FontTable* letters,
                                         const ByteUnits* byteUnits) {
    CatalogueSummary summary;
    summary.folder = folder;
    summary.files = {fileName};
    return BuildInMemory(std::move(summary), bytes, letters, byteUnits);
}

CatalogueSummary WriteKeyCatalogueForGame(const std::string& gameFolder,
                                          const std::array<const char*, 2>& folderOrder,
                                          const std::string& outputPath, bool replaceExisting,
                                          const encoding::FontTable* letters) {
    std::vector<std::string> folders;
    for (const char* name : folderOrder) folders.push_back(JoinPath(gameFolder, name));
    return WriteKeyCatalogueFromFolders(
        folders, outputPath, replaceExisting ? ExistingOutput::Replace : ExistingOutput::Keep,
        nullptr, letters);
}

void WriteKeyCatalogue(const char* outputPath, const encoding::FontTable* letters) {
    if (!outputPath || !*outputPath) return;
    try {
        // Copied before GameRelativePath, whose shared buffer the caller may have passed in.
        const std::string output = outputPath;
        std::vector<std::string> folders;
        for (const char* name : host::ActiveGame().gxtFolders) {
            if (const char* folder = host::GameRelativePath(name)) folders.emplace_back(folder);
        }
        WriteKeyCatalogueFromFolders(folders, output, ExistingOutput::Keep, nullptr, letters);
    } catch (const std::bad_alloc&) {
        // Start-up goes on without a catalogue.
    }
}

}  // namespace glossmill::gxt
