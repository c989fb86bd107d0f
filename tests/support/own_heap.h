// The plug-in's own array allocation in the 64-bit test programs: a stand-in linked in place of
// the product's (src/standin/own_array.cpp) that takes its blocks from the same stand-in heap and
// fails when a test asks it to.
#pragma once

namespace glossmill::testing {

// The next `allowed` own allocations succeed, every later one fails (-1: none fails).
void LimitOwnAllocations(long allowed);

}  // namespace glossmill::testing
