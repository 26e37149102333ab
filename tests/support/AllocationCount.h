#pragma once

// Counts the allocations (operator new) the calling thread makes while it asks for them. The
// program that links AllocationCount.cpp replaces the global operator new and delete: the
// path-finder worker and the audio and GL driver threads allocate at the same time, and their
// allocations are none of the measured code's.
namespace vhtest {

// Counting on or off for the calling thread.
void countAllocations(bool on);
// The allocations counted since the last reset, on every thread that counted.
long countedAllocations();
void resetAllocationCount();

} // namespace vhtest
