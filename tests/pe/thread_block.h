// The thread environment block that Windows code reaches through %fs: its own address at 0x18,
// the stack bounds, the last-error value, the TLS slots and the static TLS pointer array. glibc
// uses %gs on i386, so %fs is free for it.
#pragma once

#include <cstdint>
#include <string>

#include "pe/pe_image.h"

namespace glossmill::pe {

// Allocates the block and points %fs at it; an error text when the system refuses.
std::string SetUpThreadBlock();

// The calling thread's last-error value (TEB offset 0x34).
std::uint32_t LastError();
void SetLastError(std::uint32_t value);

// The 64 TlsAlloc slots (TEB offset 0xE10).
constexpr std::uint32_t kTlsSlots = 64;
constexpr std::uint32_t kTlsOutOfIndexes = 0xFFFFFFFFu;
std::uint32_t AllocateTlsSlot();  // kTlsOutOfIndexes when all are taken
bool FreeTlsSlot(std::uint32_t index);
bool TlsSlotInUse(std::uint32_t index);
std::uint32_t& TlsSlot(std::uint32_t index);

// The module's static TLS as the loader sets it up: an index written where the image says, and
// that index's entry of the TLS pointer array (TEB offset 0x2C) set to a copy of the template.
void InstallStaticTls(LoadedImage& image);

}  // namespace glossmill::pe
