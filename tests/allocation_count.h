// The allocation counter of the no-allocation test.
#ifndef REVPTR_TESTS_ALLOCATION_COUNT_H
#define REVPTR_TESTS_ALLOCATION_COUNT_H

namespace allocation_count {
// While armed, every allocation adds one to allocations.
extern bool armed;
extern int allocations;
}  // namespace allocation_count

#endif
