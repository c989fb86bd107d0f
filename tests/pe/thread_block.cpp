/*
 * Builds a Windows-style thread block in a zero-filled two-page anonymous mapping and points %fs
 * at it through a descriptor from set_thread_area, so code reading fs:[0x18] finds the block's own
 * address. One global pointer serves every accessor, so SetUpThreadBlock must run before
 * LastError, SetLastError, AllocateTlsSlot or TlsSlot, which all dereference it. Which TlsAlloc
 * slots are taken is tracked in a 64-bit mask outside the block, while the slot values live inside
 * it. Static TLS uses a separate 16-entry pointer array whose address is stored in the block.
 */
#include "pe/thread_block.h"

#include <asm/ldt.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace glossmill::pe {
namespace {

constexpr std::uint32_t kBlockSize = 0x2000;  // the TEB page and a PEB page after it
constexpr std::uint32_t kOffsetSelf = 0x18;
constexpr std::uint32_t kOffsetLastError = 0x34;
constexpr std::uint32_t kOffsetTlsSlots = 0xE10;

// Null until SetUpThreadBlock succeeds.
unsigned char* g_block = nullptr;
std::uint32_t g_tlsArray[16];  // the static TLS pointer array
// Bit i set means slot i is taken; its 64 bits match kTlsSlots.
std::uint64_t g_slotsInUse = 0;

// memcpy writes the four bytes without assuming the offset is aligned for a uint32_t store.
void Put32(std::uint32_t offset, std::uint32_t value) {
    std::memcpy(g_block + offset, &value, 4);
}

// Keeps the low 32 bits of the pointer, which is the whole address in the 32-bit build that %fs
// code runs in.
std::uint32_t Address(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

std::string SetUpThreadBlock() {
    // Anonymous pages start zeroed, so every field not written below, and the whole PEB page,
    // reads as zero.
    void* p = mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return "no memory for the thread block";
    g_block = static_cast<unsigned char*>(p);
    pthread_attr_t attr;
    void* stackLow = nullptr;
    std::size_t stackSize = 0;
    // If the attributes cannot be read, stackLow and stackSize stay zero and both stack fields are
    // written as 0.
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &stackLow, &stackSize);
        pthread_attr_destroy(&attr);
    }
    Put32(0x00, 0xFFFFFFFFu);  // no SEH frame registered
    // The stack grows down, so its base is the high end: a low of 0xBF800000 with size 0x800000
    // gives 0xC0000000.
    Put32(0x04, Address(stackLow) + static_cast<std::uint32_t>(stackSize));  // stack base (top)
    Put32(0x08, Address(stackLow));                                          // stack limit
    Put32(kOffsetSelf, Address(g_block));
    Put32(0x20, static_cast<std::uint32_t>(getpid()));  // client id: process
    Put32(0x24, static_cast<std::uint32_t>(gettid()));  // client id: thread
    Put32(0x2C, Address(g_tlsArray));
    Put32(0x30, Address(g_block + 0x1000));  // the PEB: zero-filled

    user_desc desc{};
    // Asks the kernel to pick a free entry; the call writes the chosen number back into
    // desc.entry_number.
    desc.entry_number = static_cast<unsigned>(-1);
    desc.base_addr = Address(g_block);
    // The limit is the last unit inside the segment, so limit 1 in pages covers offsets 0 to
    // 0x1FFF, both pages of the block.
    desc.limit = 1;  // pages
    desc.seg_32bit = 1;
    desc.limit_in_pages = 1;
    desc.useable = 1;
    if (syscall(SYS_set_thread_area, &desc) != 0) return "set_thread_area failed";
    // GDT index shifted past the table bit and the two privilege bits, with privilege 3: entry 12
    // gives 0x63.
    const std::uint16_t selector = static_cast<std::uint16_t>((desc.entry_number << 3) | 3);
    // Loading a segment register has no C++ spelling.
    asm volatile("movw %0, %%fs" : : "r"(selector));
    return {};
}

std::uint32_t LastError() {
    std::uint32_t value;
    std::memcpy(&value, g_block + kOffsetLastError, 4);
    return value;
}

void SetLastError(std::uint32_t value) {
    Put32(kOffsetLastError, value);
}

std::uint32_t AllocateTlsSlot() {
    // Hands out the lowest free index first.
    for (std::uint32_t i = 0; i < kTlsSlots; ++i) {
        if (!(g_slotsInUse & (1ull << i))) {
            g_slotsInUse |= 1ull << i;
            // A reused slot may still hold the value from before it was freed, so it is cleared on
            // allocation.
            TlsSlot(i) = 0;
            return i;
        }
    }
    return kTlsOutOfIndexes;
}

// Leaves the slot's value in place; AllocateTlsSlot clears it when the index is handed out again.
bool FreeTlsSlot(std::uint32_t index) {
    if (!TlsSlotInUse(index)) return false;
    g_slotsInUse &= ~(1ull << index);
    return true;
}

bool TlsSlotInUse(std::uint32_t index) {
    // The bound is checked first, so an index of 64 or more is never used as a shift count.
    return index < kTlsSlots && (g_slotsInUse & (1ull << index));
}

std::uint32_t& TlsSlot(std::uint32_t index) {
    // Slot i sits at 0xE10 + 4*i; index 3 gives 0xE1C.
    return *reinterpret_cast<std::uint32_t*>(g_block + kOffsetTlsSlots + 4 * index);
}

void InstallStaticTls(LoadedImage& image) {
    // An image without a TLS index location gets no static TLS.
    if (!image.tlsIndexAddress) return;
    // Counts across calls, so each image with static TLS gets the next index, starting at 0.
    static std::uint32_t next = 0;
    image.tlsIndex = next++;
    // Writes the index into the image's own memory, where its code will read it.
    std::memcpy(reinterpret_cast<void*>(image.tlsIndexAddress), &image.tlsIndex, 4);
    const std::uint32_t templateSize = image.tlsTemplateEnd - image.tlsTemplateBegin;
    // calloc zeroes the block, so the zero-fill part after the copied template needs no separate
    // clearing.
    auto* data = static_cast<unsigned char*>(std::calloc(1, templateSize + image.tlsZeroFill + 16));
    std::memcpy(data, reinterpret_cast<const void*>(image.tlsTemplateBegin), templateSize);
    g_tlsArray[image.tlsIndex] = Address(data);
}

}  // namespace glossmill::pe
