#pragma once

#include <cstddef>

namespace tarvik::test {

// While one lives, every operator new of limit bytes or more fails as it does when memory is
// short: the throwing forms throw std::bad_alloc, the nothrow forms give null. The allocations
// that grow with a base's text fail on cue, and the small ones of the test itself go on.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t limit);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace tarvik::test
