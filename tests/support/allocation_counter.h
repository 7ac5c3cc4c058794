#pragma once

// Counts the allocations of the whole program through operator new, so that a test or a
// benchmark can show a path allocates nothing. Link the object library
// spider_allocation_counter: it replaces the global operators new and delete.
namespace spider::test {

long AllocationCount();

}  // namespace spider::test
