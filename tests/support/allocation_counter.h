// The program's global operator new and delete, replaced so that a test can show that a stretch
// of code allocates nothing, and can make every allocation fail. Linked only into the unit test
// program (see cmake/sources.cmake): the sanitizer runtimes of the fuzz targets bring their own.
#pragma once

namespace glossmill::testing {

// Allocations made through operator new (any non-aligned form) since the program started.
unsigned long AllocationCount();

// While `fail` is true, every allocation through operator new fails: the throwing forms throw
// std::bad_alloc, the nothrow forms return nullptr.
void FailAllocations(bool fail);

}  // namespace glossmill::testing
