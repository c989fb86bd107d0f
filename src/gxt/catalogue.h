// The key catalogue: every key of the game's GXT files with its text in every language, written
// as the custom-text CSV file that users edit (UTF-16LE: FF FE, "sep=,", a second FF FE opening
// the header "Table,KeyHash,KeyName,<language>...", then one row per table and key hash).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/font_table.h"
#include "gxt/gxt_reader.h"
#include "gxt/key_names.h"

namespace glossmill::gxt {

// The first-run writer. Reads the GXT files of the game's text folder and writes the catalogue
// to `outputPath`; writes nothing when no GXT file is recognised, and never replaces a file that
// already stands at `outputPath`. With `letters`, texts are written through that font table.
void WriteKeyCatalogue(const char* outputPath, const encoding::FontTable* letters = nullptr);

// One recognised GXT file: its language name and its keys, as read.
struct CatalogueFile {
    std::string language;
    std::vector<GxtEntryView> entries;  // views into bytes the caller keeps alive
};

// A file's language name: its name without everything from the last "." on, A-Z lower-cased.
std::string LanguageNameOf(std::string_view fileName);

// The language columns' order: ascending byte by byte, then "english" and after it "american"
// moved to the front. Repeated names stay repeated.
std::vector<std::string> OrderLanguages(std::vector<std::string> languages);

struct CatalogueText {
    std::string bytes;                   // the whole file
    std::vector<std::string> languages;  // its language columns, in order
    std::size_t rows = 0;
};

// The UTF-16 unit of each byte of an 8-bit text.
using ByteUnits = std::array<char16_t, 256>;

// Receives the catalogue's bytes piece by piece, in order.
using CatalogueSink = std::function<void(std::string_view bytes)>;

// Merges the keys of GXT files, file by file in reading order, into one row per table and key
// hash: the first key name met is kept, and a language's text is the last one met. Keys are
// added as views; their bytes must live until the catalogue is written.
class KeyCatalogueBuilder final : public GxtEntrySink {
public:
    // The language name of each file that will be added, in reading order.
    explicit KeyCatalogueBuilder(std::vector<std::string> fileLanguages);
    ~KeyCatalogueBuilder();
    KeyCatalogueBuilder(const KeyCatalogueBuilder&) = delete;
    KeyCatalogueBuilder& operator=(const KeyCatalogueBuilder&) = delete;

    // Room for the rows of this many keys, to be taken before keys are added.
    void Reserve(std::size_t keys);
    // The keys added from now on come from the file of this index.
    void BeginFile(std::size_t fileIndex);
    void Add(const GxtEntryView& entry) override;
    std::size_t KeysAdded() const;

    // Keys of the hashed-table layout that come without a name take theirs from `names` by key
    // hash, from the keys added next on. `names` must live until the catalogue is written.
    void UseKeyNames(const KeyNameMap* names);
    // Rows that took their name from those names.
    std::size_t RowsNamed() const;
    // Texts are written through this font table (kept by the caller until Write returns):
    // outside `~...~` tokens the font codes it holds are written as their letters. 8-bit texts
    // are the code page 1252 units of their bytes until then, 16-bit texts their units.
    void WriteLettersOf(const encoding::FontTable* table);
    // 8-bit texts are read as these units, one per byte (kept by the caller until Write returns),
    // in place of code page 1252's: for San Andreas texts in another code page.
    void ReadBytesAs(const ByteUnits* units);

    // Rows ordered by key name (or key hash where no name is known), letters a-z taken as upper
    // case, then by table. The bytes go to `sink` in pieces of about 256 KiB; the
    // result holds no bytes.
    CatalogueText Write(const CatalogueSink& sink);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// KeyCatalogueBuilder over the files' keys, in the order of the files.
CatalogueText StreamKeyCatalogue(const std::vector<CatalogueFile>& files,
                                 const CatalogueSink& sink);

// The same with the whole file's bytes in the result.
CatalogueText FormatKeyCatalogue(const std::vector<CatalogueFile>& files);

enum class CatalogueOutcome {
    Written,
    NoGxtFiles,      // no folder lists a .gxt file
    NoneRecognised,  // .gxt files were listed, none of them is a GXT file
    OutputExists,    // a file stands at the output path and may not be replaced
    CannotWrite,     // the output (or its temporary file) could not be written
    OutOfMemory,     // the process could not have the memory to build the catalogue
    BackupFailed,    // the file to be replaced could not be kept as its backup: none replaced
};

// What becomes of a file that stands at the output path.
enum class ExistingOutput {
    Keep,                  // it stays, and no catalogue is written
    Replace,               // the new catalogue replaces it
    ReplaceKeepingBackup,  // it is moved to its first free backup name first (.bak, .bak2, ...)
};

struct CatalogueSummary {
    CatalogueOutcome outcome = CatalogueOutcome::NoGxtFiles;
    std::string folder;                  // the text folder whose files were read
    std::vector<std::string> files;      // the .gxt files listed there, in listing order
    std::vector<std::string> skipped;    // those of them that are no GXT files
    std::vector<std::string> languages;  // the language columns written
    std::size_t keysRead = 0;            // keys over all files read
    std::size_t rows = 0;                // rows written
    std::size_t rowsNamed = 0;           // rows named from the key names given
    std::string backup;                  // where the replaced file went; empty when none
};

// Reads the .gxt files of the first folder of `textFolders` that lists any (a later folder is
// tried only when the earlier ones list none) and writes the catalogue to `outputPath`. The file
// is written under a temporary name beside it and renamed into place only once complete, so a
// crash or a full disk never leaves half a catalogue. A file at `outputPath` is dealt with as
// `existing` says; when it is kept, nothing is read. The backup is made only once the new
// catalogue is complete, and the file is put back should the rename then fail.
// San Andreas's rows take their names from `names` where given (KeyCatalogueBuilder::UseKeyNames).
CatalogueSummary WriteKeyCatalogueFromFolders(const std::vector<std::string>& textFolders,
                                              const std::string& outputPath,
                                              ExistingOutput existing,
                                              const KeyNameMap* names = nullptr,
                                              const encoding::FontTable* letters = nullptr,
                                              const ByteUnits* byteUnits = nullptr);

// The same catalogue built in memory, for commands that compare texts: its bytes go to `bytes`
// (outcome Written), nothing is written to a file.
CatalogueSummary BuildKeyCatalogueFromFolders(const std::vector<std::string>& textFolders,
                                              std::string& bytes,
                                              const encoding::FontTable* letters = nullptr,
                                              const ByteUnits* byteUnits = nullptr);
// The catalogue of one GXT file, `fileName` in `folder`, built in memory; its one language
// column is named after the file (NoneRecognised when it is no GXT file).
CatalogueSummary BuildKeyCatalogueOfFile(const std::string& folder, const std::string& fileName,
                                         std::string& bytes,
                                         const encoding::FontTable* letters = nullptr,
                                         const ByteUnits* byteUnits = nullptr);
// The same for a game folder and the game's text folder names in the order the game tries them
// (host::GameDescription::gxtFolders).
CatalogueSummary WriteKeyCatalogueForGame(const std::string& gameFolder,
                                          const std::array<const char*, 2>& folderOrder,
                                          const std::string& outputPath, bool replaceExisting,
                                          const encoding::FontTable* letters = nullptr);

// `folder` joined with `name`: by "\", or by "/" for a folder written with "/" only.
std::string JoinPath(const std::string& folder, std::string_view name);

}  // namespace glossmill::gxt
