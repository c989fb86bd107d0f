// The key catalogue: every key of the game's GXT files with its text in every language, written
// as the custom-text CSV file that users edit.
#pragma once

namespace glossmill::gxt {

// The first-run writer. Reads the GXT files of the game's text folder and writes the catalogue
// to `outputPath`; writes nothing when no GXT file is recognised, and never replaces a file that
// already stands at `outputPath`.
void WriteKeyCatalogue(const char* outputPath);

}  // namespace glossmill::gxt
