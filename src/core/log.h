// The plug-in's log, quarnby_mods\Glossmill\glossmill.log below the game folder: what the last
// start-up and the last text load found, in words a user can act on. It lives in one fixed
// buffer (no allocation, nothing that can throw) and is written whole, replacing the file, at the
// end of the start-up and of every text load; a line that does not fit is dropped and the log
// says so. Writing it never fails loudly: a file that cannot be written is left alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace glossmill::core {

inline constexpr const char* kLogRelativePath = "quarnby_mods\\Glossmill\\glossmill.log";

class PluginLog {
public:
    static constexpr std::size_t kCapacity = 6144;

    // Empties the log: a start-up begins.
    void BeginStartup();
    // Drops the previous text load's lines, keeping the start-up's.
    void BeginLoad();

    // Appends one line (a line end is added). Characters past what fits are dropped.
    void Line(std::string_view text);

    // The lines of the start-up and of the last text load, each ending in CR LF.
    std::string_view Text() const;
    // The last text load's lines alone.
    std::string_view LoadText() const;

    // Whether WriteFile writes at all: the tool, which never writes into the game folder
    // unasked, turns it off and prints the lines instead.
    void SetFileOutput(bool on) { fileOutput_ = on; }
    // Replaces the log file with Text(), in one write. Silent when it cannot.
    void WriteFile() const;

private:
    char buffer_[kCapacity] = {};
    std::size_t used_ = 0;
    std::size_t loadStart_ = 0;
    bool inStartup_ = false;
    bool full_ = false;
    bool fileOutput_ = true;
};

// The one log of the plug-in.
PluginLog& Log();

// Bytes in the ANSI code page (paths, settings values and file names as the system gives them),
// written into the log as UTF-8.
struct AnsiText {
    std::string_view bytes;
};

// Builds one line of the log in a fixed buffer, piece by piece, and appends it when it goes out
// of scope: LogLine(Log()) << "rows read: " << 12;
class LogLine {
public:
    explicit LogLine(PluginLog& log) : log_(log) {}
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;
    ~LogLine() { log_.Line(std::string_view(text_, used_)); }

    LogLine& operator<<(std::string_view text);
    LogLine& operator<<(const char* text) { return *this << std::string_view(text ? text : ""); }
    // UTF-16 text, written as UTF-8.
    LogLine& operator<<(std::u16string_view text);
    LogLine& operator<<(AnsiText text);
    LogLine& operator<<(unsigned long long value);
    LogLine& operator<<(long long value);
    LogLine& operator<<(unsigned value) { return *this << static_cast<unsigned long long>(value); }
    LogLine& operator<<(unsigned long value) {
        return *this << static_cast<unsigned long long>(value);
    }
    LogLine& operator<<(int value) { return *this << static_cast<long long>(value); }
    LogLine& operator<<(long value) { return *this << static_cast<long long>(value); }

private:
    static constexpr std::size_t kLineSize = 512;
    PluginLog& log_;
    char text_[kLineSize];
    std::size_t used_ = 0;
};

}  // namespace glossmill::core
