// A temporary game folder for tests: created empty, removed with everything in it at the end,
// and made the plug-in's game folder while it lives.
#pragma once

#include <string>

namespace glossmill::testing {

class TempGameFolder {
public:
    TempGameFolder();
    ~TempGameFolder();
    TempGameFolder(const TempGameFolder&) = delete;
    TempGameFolder& operator=(const TempGameFolder&) = delete;

    // The folder, ending in its separator, as the game folder is given.
    const std::string& Path() const { return path_; }
    // `relative` may use `\` or `/`.
    std::string Join(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool FileExists(const std::string& relative) const;
    bool FolderExists(const std::string& relative) const;
    void MakeFolder(const std::string& relative) const;
    void Remove(const std::string& relative) const;

private:
    std::string path_;
};

// Bytes as "FF FE 41 00 ..." for readable failure messages.
std::string HexDump(const std::string& bytes, std::size_t limit = 256);

}  // namespace glossmill::testing
