// Finding and reading the game's GXT files, and writing the catalogue file safely.
#include "gxt/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "game/code_patch.h"
#include "game/games.h"
#include "platform/folder_listing.h"
#include "platform/os.h"

namespace glossmill::gxt {
namespace {

bool Exists(const std::string& path) {
    return os::FileAttributes(path.c_str()) != os::kInvalidAttributes;
}

// Writes the catalogue under the temporary name and renames the complete file to `outputPath`;
// on any failure the temporary file is removed and nothing stands at `outputPath` that was not
// there before.
CatalogueOutcome WriteCompleteFile(const std::string& outputPath, ExistingOutput existing,
                                   KeyCatalogueBuilder& catalogue, CatalogueSummary& summary) {
    const std::string temporary = TemporaryCataloguePath(outputPath);
    std::FILE* file = os::OpenShared(temporary.c_str(), "wb");
    if (!file) return CatalogueOutcome::CannotWrite;
    bool complete = true;
    CatalogueText text;
    try {
        text = catalogue.Write([&](std::string_view piece) {
            complete = complete && std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
        });
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        os::RemoveFile(temporary.c_str());
        throw;
    }
    summary.languages = std::move(text.languages);
    summary.rows = text.rows;
    complete = std::fflush(file) == 0 && complete;
    complete = std::fclose(file) == 0 && complete;
    if (complete && existing == ExistingOutput::ReplaceKeepingBackup && Exists(outputPath)) {
        const std::string backup = BackupCataloguePath(outputPath);
        if (!os::MoveFile(outputPath.c_str(), backup.c_str(), true)) {
            os::RemoveFile(temporary.c_str());
            return CatalogueOutcome::BackupFailed;
        }
        if (os::MoveFile(temporary.c_str(), outputPath.c_str(), false)) {
            return CatalogueOutcome::Written;
        }
        os::MoveFile(backup.c_str(), outputPath.c_str(), false);  // the file goes back in place
        os::RemoveFile(temporary.c_str());
        return CatalogueOutcome::CannotWrite;
    }
    const bool replace = existing != ExistingOutput::Keep;
    if (complete && os::MoveFile(temporary.c_str(), outputPath.c_str(), replace)) {
        return CatalogueOutcome::Written;
    }
    os::RemoveFile(temporary.c_str());
    // The move refuses a file that appeared at the output path in the meantime.
    if (!replace && Exists(outputPath)) return CatalogueOutcome::OutputExists;
    return CatalogueOutcome::CannotWrite;
}

void ReadAndWrite(const std::vector<std::string>& textFolders, const std::string& outputPath,
                  ExistingOutput existing, const KeyNameMap* names,
                  const encoding::FontTable* letters, CatalogueSummary& summary) {
    for (const std::string& folder : textFolders) {
        summary.files = host::ListFilesWithExtension(folder.c_str(), ".gxt");
        if (summary.files.empty()) continue;
        summary.folder = folder;
        break;
    }
    if (summary.files.empty()) {
        summary.outcome = CatalogueOutcome::NoGxtFiles;
        return;
    }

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
    summary.outcome = WriteCompleteFile(outputPath, existing, catalogue, summary);
}

}  // namespace

std::string TemporaryCataloguePath(const std::string& outputPath) {
    return outputPath + ".partial";
}

std::string BackupCataloguePath(const std::string& outputPath) {
    return outputPath + ".bak";
}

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
                                              const encoding::FontTable* letters) {
    CatalogueSummary summary;
    if (existing == ExistingOutput::Keep && Exists(outputPath)) {
        summary.outcome = CatalogueOutcome::OutputExists;
        return summary;
    }
    // The catalogue is built in memory (a few times the GXT files' size); when the process
    // cannot have that much, nothing is written.
    try {
        ReadAndWrite(textFolders, outputPath, existing, names, letters, summary);
    } catch (const std::bad_alloc&) {
        summary.outcome = CatalogueOutcome::OutOfMemory;
    }
    return summary;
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
