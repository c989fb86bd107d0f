// A small accessor over one Windows profile (INI) file.
#pragma once

#include <cstdint>
#include <string>

namespace glossmill::core {

class ProfileFile {
public:
    explicit ProfileFile(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    // True when a file (not a folder) stands at the name.
    bool Exists() const;
    int ReadInt(const char* section, const char* key, int defaultValue) const;
    // The value, at most 511 characters; an empty or missing value gives `defaultValue`.
    std::string ReadString(const char* section, const char* key, const char* defaultValue) const;
    void WriteInt(const char* section, const char* key, int value) const;
    void WriteString(const char* section, const char* key, const char* value) const;
    // Rewrites the file as host::RewriteProfileWithHeader does: comment lines dropped, `header`
    // on top, an empty line before each section but the first, lines ending in CR LF. A missing
    // file stays missing.
    void RewriteWithHeader(const char* header) const;

private:
    std::string name_;
};

}  // namespace glossmill::core
