#pragma once
// Memory the allocator holds free, handed back to the system.

namespace Platform {

// Gives the pages of every allocator arena that hold nothing any more back
// to the system, so that they stop counting as the program's resident
// memory. Worth calling after bursts of allocations that are over (start-up
// work on other threads, a first page load); costs a walk over the free
// lists, so not after every operation. Does nothing where the C library
// cannot do it.
void ReleaseFreeMemory();

}  // namespace Platform
