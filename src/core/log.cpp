/*
 * Keeps one static PluginLog in a fixed buffer: the start-up's lines come first, and the last text
 * load's lines follow from `loadStart_`. LogLine gathers one line in its own 512-byte buffer and
 * passes it to Line when it is destroyed. BeginStartup clears everything. The first BeginLoad
 * after it marks where the load part begins, and every later BeginLoad rewinds to that mark, so
 * only the latest load stays. Once a line does not fit, the full note is written once and every
 * later line is dropped until the next Begin call.
 */
#include "core/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "encoding/utf8.h"
#include "game/code_patch.h"
#include "platform/os.h"

namespace glossmill::core {
namespace {

// The log uses CR LF line ends.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFullNote = "(the log is full: later lines are left out)\r\n";

// constinit makes the log statically initialised, so it is ready before any dynamic initialisation
// runs.
constinit PluginLog g_log;

}  // namespace

PluginLog& Log() {
    return g_log;
}

void PluginLog::BeginStartup() {
    used_ = 0;
    loadStart_ = 0;
    inStartup_ = true;
    full_ = false;
}

// Without a BeginStartup before it, `inStartup_` is false and `loadStart_` stays 0, so the whole
// log is the load's.
void PluginLog::BeginLoad() {
    if (inStartup_) {
        loadStart_ = used_;
        inStartup_ = false;
    }
    used_ = loadStart_;
    full_ = false;
}

void PluginLog::Line(std::string_view text) {
    if (full_) return;
    // Room is kept for the note that says the log is full.
    const std::size_t room = kCapacity - kFullNote.size();
    // A line that does not fit is dropped whole, not cut. Every write keeps `used_` at or below
    // `room`, so the note always fits in what is left.
    if (used_ + text.size() + kLineEnd.size() > room) {
        std::memcpy(buffer_ + used_, kFullNote.data(), kFullNote.size());
        used_ += kFullNote.size();
        full_ = true;
        return;
    }
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
    std::memcpy(buffer_ + used_, kLineEnd.data(), kLineEnd.size());
    used_ += kLineEnd.size();
}

std::string_view PluginLog::Text() const {
    return std::string_view(buffer_, used_);
}

std::string_view PluginLog::LoadText() const {
    return std::string_view(buffer_ + loadStart_, used_ - loadStart_);
}

void PluginLog::WriteFile() const {
    if (!fileOutput_) return;
    const char* path = host::GameRelativePath(kLogRelativePath);
    if (!path) return;
    std::FILE* file = os::OpenShared(path, "wb");
    if (!file) return;
    std::fwrite(buffer_, 1, used_, file);
    std::fclose(file);
}

LogLine& LogLine::operator<<(std::string_view text) {
    // Pieces past 512 bytes are dropped without notice.
    const std::size_t n = std::min(text.size(), kLineSize - used_);
    std::memcpy(text_ + used_, text.data(), n);
    used_ += n;
    return *this;
}

LogLine& LogLine::operator<<(std::u16string_view text) {
    char bytes[4];
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = encoding::NextCharacter(text, i);
        // A line end or tab inside a text would split or skew the log line, so each is written as
        // a space.
        if (c < 0x20) c = ' ';  // control characters would break the line
        const std::size_t n = encoding::PutUtf8(c, bytes);
        // The first character that does not fit ends the conversion, even if a shorter one after
        // it would fit.
        if (used_ + n > kLineSize) break;  // never half a character
        *this << std::string_view(bytes, n);
    }
    return *this;
}

LogLine& LogLine::operator<<(AnsiText text) {
    const bool ascii = std::all_of(text.bytes.begin(), text.bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Pure ASCII bytes are the same in UTF-8, so they are written without a conversion.
    if (ascii) return *this << text.bytes;
    // The conversion allocates: when memory runs out the line says so instead of failing.
    try {
        return *this << std::u16string_view(
                   os::AnsiToUtf16(text.bytes.data(), std::min(text.bytes.size(), kLineSize)));
    } catch (...) {
        return *this << "(not shown: out of memory)";
    }
}

LogLine& LogLine::operator<<(unsigned long long value) {
    char digits[24];
    std::size_t n = 0;
    do {
        // The digits are filled from the end of the buffer: 305 writes '5', '0' and '3' backwards,
        // giving "305". Twenty-four bytes hold the 20 digits of the largest value.
        digits[sizeof digits - ++n] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return *this << std::string_view(digits + sizeof digits - n, n);
}

LogLine& LogLine::operator<<(long long value) {
    if (value < 0) {
        *this << "-";
        // Negating in unsigned arithmetic gives the magnitude even for the lowest long long, whose
        // positive value a long long cannot hold.
        return *this << (0ull - static_cast<unsigned long long>(value));
    }
    return *this << static_cast<unsigned long long>(value);
}

}  // namespace glossmill::core
