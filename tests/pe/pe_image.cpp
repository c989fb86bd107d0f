/*
 * Loads a 32-bit PE file into this process. MapImage reads the file and checks its headers. It
 * maps the whole image at the preferred base or elsewhere, copies the headers and sections, and
 * applies HIGHLOW relocations when the image moved. It also records the imports, TLS data and each
 * section's intended protection in the LoadedImage. BindImports then writes the resolver's answers
 * into the import address table. ProtectSections applies the recorded protections, and NotifyImage
 * runs the TLS callbacks and the entry point. Relocation and binding both write into the image, so
 * they must come before ProtectSections.
 */
#include "pe/pe_image.h"

#include <sys/mman.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "pe/windows_memory.h"

namespace glossmill::pe {
namespace {

// The fixed parts of the PE32 layout this loader reads.
constexpr std::uint16_t kMachineI386 = 0x14C;
// Optional-header magic of PE32. The directory constants are indexes into the data directory
// array; the section constants are section characteristic flags.
constexpr std::uint16_t kOptionalMagicPe32 = 0x10B;
constexpr std::uint32_t kDirectoryImport = 1;
constexpr std::uint32_t kDirectoryRelocation = 5;
constexpr std::uint32_t kDirectoryTls = 9;
constexpr std::uint32_t kSectionExecute = 0x20000000u;
constexpr std::uint32_t kSectionWrite = 0x80000000u;
constexpr std::uint32_t kPageSize = 0x1000;

// memcpy reads values at any alignment without alignment faults or aliasing trouble.
template <typename T>
T Read(const void* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Reads from an address in this process's memory, not from the file.
std::uint32_t Read32(std::uint32_t address) {
    return Read<std::uint32_t>(reinterpret_cast<const void*>(address));
}

// Offsets found in the COFF and optional headers. sectionTable and directories are file offsets;
// the rest are copied values.
struct Headers {
    std::uint32_t sectionTable = 0;
    std::uint16_t sections = 0;
    std::uint32_t imageBase = 0, imageSize = 0, headerSize = 0, entry = 0;
    std::uint32_t directoryCount = 0;
    std::uint32_t directories = 0;  // file offset of the data directories
};

// Header offsets read here: e_lfanew at 0x3C; machine at pe+4; section count at pe+6;
// optional-header size at pe+20; the optional header at pe+24. Inside it: entry +16, image base
// +28, SizeOfImage +56, SizeOfHeaders +60, directory count +92, and the directories at +96.
std::string ParseHeaders(const std::string& file, Headers& h) {
    if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z') return "not an MZ file";
    const std::uint32_t pe = Read<std::uint32_t>(file.data() + 0x3C);
    // 0xF8 is the 4-byte signature plus the 20-byte COFF header plus the 224-byte PE32 optional
    // header. It keeps the fixed-offset reads below inside the file.
    if (pe > file.size() - 0xF8 || file.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return "no PE header";
    if (Read<std::uint16_t>(file.data() + pe + 4) != kMachineI386) return "not an i386 image";
    h.sections = Read<std::uint16_t>(file.data() + pe + 6);
    const std::uint16_t optionalSize = Read<std::uint16_t>(file.data() + pe + 20);
    const std::uint32_t opt = pe + 24;
    if (Read<std::uint16_t>(file.data() + opt) != kOptionalMagicPe32) return "not a PE32 image";
    h.entry = Read<std::uint32_t>(file.data() + opt + 16);
    h.imageBase = Read<std::uint32_t>(file.data() + opt + 28);
    h.imageSize = Read<std::uint32_t>(file.data() + opt + 56);
    h.headerSize = Read<std::uint32_t>(file.data() + opt + 60);
    h.directoryCount = Read<std::uint32_t>(file.data() + opt + 92);
    h.directories = opt + 96;
    h.sectionTable = opt + optionalSize;
    // Section headers are 40 bytes each.
    if (h.sectionTable + h.sections * 40u > file.size() || h.headerSize > file.size())
        return "truncated headers";
    return {};
}

struct Directory {
    std::uint32_t rva = 0, size = 0;
};

// Each entry is 8 bytes: an RVA, then a size. An index past the declared count yields {0, 0},
// which callers treat as absent.
Directory DirectoryOf(const std::string& file, const Headers& h, std::uint32_t index) {
    if (index >= h.directoryCount) return {};
    const char* d = file.data() + h.directories + index * 8;
    return {Read<std::uint32_t>(d), Read<std::uint32_t>(d + 4)};
}

// Reserves `size` bytes exactly at `at`, or fails without touching what is mapped there.
bool ReserveAt(std::uint32_t at, std::uint32_t size) {
    // Without MAP_FIXED the address is only a hint, so an existing mapping is never replaced. A
    // result elsewhere means the range was taken.
    void* p = mmap(reinterpret_cast<void*>(at), size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    if (p != reinterpret_cast<void*>(at)) {
        munmap(p, size);
        return false;
    }
    return true;
}

// Each block is a page RVA and a block size, followed by 16-bit entries: type in the top 4 bits,
// offset in the low 12. The delta wraps modulo 2^32, so a downward move also works. For example,
// entry 0x3123 in the block for page 0x2000 patches base+0x2123.
void ApplyRelocations(const LoadedImage& image, Directory relocations) {
    const std::uint32_t delta = image.base - image.preferredBase;
    std::uint32_t block = image.base + relocations.rva;
    const std::uint32_t end = block + relocations.size;
    while (block + 8 <= end) {
        const std::uint32_t pageRva = Read32(block);
        const std::uint32_t blockSize = Read32(block + 4);
        // A block size below 8 would not advance the walk, so it ends here.
        if (blockSize < 8) break;
        for (std::uint32_t entry = block + 8; entry + 2 <= block + blockSize; entry += 2) {
            const auto value = Read<std::uint16_t>(reinterpret_cast<const void*>(entry));
            const unsigned type = value >> 12;
            // Types other than 0 and 3 are skipped without change.
            if (type == 0) continue;  // padding
            const std::uint32_t at = image.base + pageRva + (value & 0xFFF);
            if (type == 3) {  // HIGHLOW: a 32-bit absolute address
                const std::uint32_t fixed = Read32(at) + delta;
                std::memcpy(reinterpret_cast<void*>(at), &fixed, 4);
            }
        }
        block += blockSize;
    }
}

}  // namespace

std::string MapImage(const std::string& path, bool avoidPreferredBase, LoadedImage& image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open " + path;
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Headers h;
    if (std::string error = ParseHeaders(file, h); !error.empty()) return path + ": " + error;
    // With no '/', npos+1 wraps to 0 and the whole path is kept.
    image.name = path.substr(path.find_last_of('/') + 1);
    image.preferredBase = h.imageBase;
    // Rounded up to whole pages, e.g. 0x12345 becomes 0x13000.
    image.size = (h.imageSize + kPageSize - 1) & ~(kPageSize - 1);
    if (!avoidPreferredBase && ReserveAt(h.imageBase, image.size)) {
        image.base = h.imageBase;
    } else {
        // Anywhere else; the kernel's choice is as good as Windows'.
        void* p =
            mmap(nullptr, image.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return "no room for " + image.name;
        image.base = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
    }
    // Copies the headers so the image's own headers sit at its base.
    std::memcpy(reinterpret_cast<void*>(image.base), file.data(), h.headerSize);
    for (std::uint16_t i = 0; i < h.sections; ++i) {
        const char* s = file.data() + h.sectionTable + i * 40u;
        const std::uint32_t virtualSize = Read<std::uint32_t>(s + 8);
        const std::uint32_t rva = Read<std::uint32_t>(s + 12);
        const std::uint32_t rawSize = Read<std::uint32_t>(s + 16);
        const std::uint32_t rawOffset = Read<std::uint32_t>(s + 20);
        // Copies the smaller of the raw and virtual sizes, or the raw size when the virtual size
        // is 0. Whatever the raw data does not cover stays zero, because a fresh anonymous mapping
        // starts zero-filled.
        const std::uint32_t copy =
            rawSize < virtualSize || virtualSize == 0 ? rawSize : virtualSize;
        if (rva + copy > image.size || rawOffset + copy > file.size())
            return image.name + ": section outside the image";
        std::memcpy(reinterpret_cast<void*>(image.base + rva), file.data() + rawOffset, copy);
    }
    // A moved image with no relocation directory cannot run at its new base, so it is refused.
    if (image.base != image.preferredBase) {
        const Directory relocations = DirectoryOf(file, h, kDirectoryRelocation);
        if (relocations.size == 0) return image.name + ": moved, but has no relocations";
        ApplyRelocations(image, relocations);
    }
    // An entry RVA of 0 means there is no entry point.
    image.entryPoint = h.entry ? image.base + h.entry : 0;

    const Directory imports = DirectoryOf(file, h, kDirectoryImport);
    // Descriptors are 20 bytes: lookup-table RVA at +0, DLL-name RVA at +12, IAT RVA at +16. The
    // list ends at a descriptor whose name RVA is 0. With no lookup table, the still-unbound IAT
    // is read in its place.
    for (std::uint32_t d = image.base + imports.rva; imports.size && Read32(d + 12) != 0; d += 20) {
        const std::string dll = reinterpret_cast<const char*>(image.base + Read32(d + 12));
        const std::uint32_t lookup = Read32(d) ? Read32(d) : Read32(d + 16);
        std::uint32_t slot = image.base + Read32(d + 16);
        for (std::uint32_t t = image.base + lookup; Read32(t) != 0; t += 4, slot += 4) {
            const std::uint32_t entry = Read32(t);
            // The high bit marks an import by ordinal, named "#" plus the low 16 bits. Otherwise
            // the entry is the RVA of a hint/name entry, whose name follows the 2-byte hint.
            const std::string name = (entry & 0x80000000u)
                                         ? "#" + std::to_string(entry & 0xFFFF)
                                         : reinterpret_cast<const char*>(image.base + entry + 2);
            image.imports.push_back({dll, name, slot});
        }
    }

    const Directory tls = DirectoryOf(file, h, kDirectoryTls);
    if (tls.size) {
        // The TLS directory holds absolute (already relocated) addresses.
        const std::uint32_t t = image.base + tls.rva;
        image.tlsTemplateBegin = Read32(t);
        image.tlsTemplateEnd = Read32(t + 4);
        image.tlsIndexAddress = Read32(t + 8);
        image.tlsZeroFill = Read32(t + 16);
        // The callback array ends at a null entry; a callback-array address of 0 means none.
        for (std::uint32_t c = Read32(t + 12); c && Read32(c) != 0; c += 4)
            image.tlsCallbacks.push_back(Read32(c));
    }

    // Remember each section's protection for ProtectSections.
    RegisterPages(image.base, image.base + kPageSize, kPageReadOnly);
    for (std::uint16_t i = 0; i < h.sections; ++i) {
        const char* s = file.data() + h.sectionTable + i * 40u;
        const std::uint32_t rva = Read<std::uint32_t>(s + 12);
        const std::uint32_t virtualSize = Read<std::uint32_t>(s + 8);
        const std::uint32_t flags = Read<std::uint32_t>(s + 36);
        const std::uint32_t begin = image.base + rva;
        // The end is rounded up to a page, e.g. begin 0x10001000 with size 0x1800 ends at
        // 0x10003000.
        const std::uint32_t end = (begin + virtualSize + kPageSize - 1) & ~(kPageSize - 1);
        // Executable sections become execute-read or execute-read-write, other writable sections
        // read-write, and the rest read-only.
        std::uint32_t protection = kPageReadOnly;
        if (flags & kSectionExecute)
            protection = (flags & kSectionWrite) ? kPageExecuteReadWrite : kPageExecuteRead;
        else if (flags & kSectionWrite)
            protection = kPageReadWrite;
        image.sections.push_back({begin, end, protection});
    }
    return {};
}

// Stops at the first import answered with 0; the slots written before it keep their values.
std::string BindImports(LoadedImage& image, const ImportResolver& resolve) {
    for (const LoadedImage::Import& import : image.imports) {
        const std::uint32_t address = resolve(import.dll, import.name);
        if (address == 0) return image.name + ": cannot bind " + import.dll + "!" + import.name;
        std::memcpy(reinterpret_cast<void*>(import.slot), &address, 4);
    }
    return {};
}

void ProtectSections(const LoadedImage& image) {
    for (const LoadedImage::Section& s : image.sections) SetPages(s.begin, s.end, s.protection);
}

// Both take (module base, reason, reserved null) in stdcall form. The callbacks' results are
// ignored, and an image without an entry point counts as success.
bool NotifyImage(const LoadedImage& image, std::uint32_t reason) {
    using Callback = void(__attribute__((stdcall))*)(std::uint32_t, std::uint32_t, void*);
    using Entry = int(__attribute__((stdcall))*)(std::uint32_t, std::uint32_t, void*);
    for (std::uint32_t callback : image.tlsCallbacks)
        reinterpret_cast<Callback>(callback)(image.base, reason, nullptr);
    if (!image.entryPoint) return true;
    return reinterpret_cast<Entry>(image.entryPoint)(image.base, reason, nullptr) != 0;
}

}  // namespace glossmill::pe
