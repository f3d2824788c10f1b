#pragma once
// Running out of memory on demand. The unit tests' operator new (in
// FailingAllocations.cpp) asks the one FailingAllocations alive whether a
// request is to fail; a failed request throws std::bad_alloc, as a real
// shortage does. The requests are counted, so a test can also show that no
// large allocation was attempted at all.

#include <cstddef>

namespace kv528::test {

class FailingAllocations {
public:
    // Every request of more than `bytes` fails.
    static FailingAllocations largerThan(std::size_t bytes);
    // The next request fails, whatever its size; the ones after it succeed.
    static FailingAllocations next();

    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
    ~FailingAllocations();

    std::size_t failed() const;          // requests failed so far
    std::size_t largestRequest() const;  // the largest request seen, failed or not

private:
    FailingAllocations(std::size_t limit, bool failNext);
};

}  // namespace kv528::test
