// A PE32 DLL loaded into this 32-bit process as the Windows loader loads it: sections mapped at
// the preferred base (or elsewhere, with the base relocations applied), imports bound through a
// resolver, the TLS template and callbacks, and the entry point called with the load reasons.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glossmill::pe {

constexpr std::uint32_t kProcessDetach = 0;
constexpr std::uint32_t kProcessAttach = 1;

// Where an import is bound: an address (a function or, for a data import, a variable).
using ImportResolver =
    std::function<std::uint32_t(const std::string& dll, const std::string& name)>;

struct LoadedImage {
    std::string name;  // file name, for messages
    std::uint32_t base = 0;
    std::uint32_t size = 0;
    std::uint32_t preferredBase = 0;
    std::uint32_t entryPoint = 0;  // absolute; 0 when there is none
    std::vector<std::uint32_t> tlsCallbacks;
    std::uint32_t tlsIndexAddress = 0;  // where the loader writes the module's TLS index
    std::uint32_t tlsTemplateBegin = 0, tlsTemplateEnd = 0, tlsZeroFill = 0;
    std::uint32_t tlsIndex = 0;
    struct Import {
        std::string dll, name;
        std::uint32_t slot;  // the import address table entry
    };
    std::vector<Import> imports;
    struct Section {
        std::uint32_t begin, end, protection;  // page range, Windows protection constant
    };
    std::vector<Section> sections;
    bool Contains(std::uint32_t address) const { return address - base < size; }
};

// Maps `path`: at its preferred base when that range is free and `avoidPreferredBase` is false,
// else at another free address with the relocations applied. Returns an empty error on success.
std::string MapImage(const std::string& path, bool avoidPreferredBase, LoadedImage& image);

// Fills the import address table; an import the resolver answers 0 for is an error.
std::string BindImports(LoadedImage& image, const ImportResolver& resolve);

// Gives the section pages their final protection (code read+execute, read-only data read-only).
void ProtectSections(const LoadedImage& image);

// Runs the TLS callbacks, then the entry point, with `reason`; the entry point's answer.
bool NotifyImage(const LoadedImage& image, std::uint32_t reason);

}  // namespace glossmill::pe
