#include "tests/unit/FailingAllocations.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace kv528::test {
namespace {

// One test runs at a time, on one thread; nothing here needs a lock.
struct Rule {
    bool active = false;
    std::size_t limit = std::numeric_limits<std::size_t>::max();
    bool failNext = false;
    std::size_t failed = 0;
    std::size_t largest = 0;
};

Rule rule;

bool refuses(std::size_t bytes) {
    if (!rule.active) {
        return false;
    }
    if (bytes > rule.largest) {
        rule.largest = bytes;
    }
    if (rule.failNext || bytes > rule.limit) {
        rule.failNext = false;
        ++rule.failed;
        return true;
    }
    return false;
}

void* allocate(std::size_t bytes) {
    if (refuses(bytes)) {
        return nullptr;
    }
    return std::malloc(bytes == 0 ? 1 : bytes);
}

}  // namespace

FailingAllocations::FailingAllocations(std::size_t limit, bool failNext) {
    rule = Rule{true, limit, failNext, 0, 0};
}

FailingAllocations::~FailingAllocations() { rule = Rule{}; }

FailingAllocations FailingAllocations::largerThan(std::size_t bytes) {
    return FailingAllocations(bytes, false);
}

FailingAllocations FailingAllocations::next() {
    return FailingAllocations(std::numeric_limits<std::size_t>::max(), true);
}

std::size_t FailingAllocations::failed() const { return rule.failed; }
std::size_t FailingAllocations::largestRequest() const { return rule.largest; }

}  // namespace kv528::test

// The replaceable global allocation functions, for the whole test program.
// The aligned forms stay the library's: nothing tested here uses them.

void* operator new(std::size_t bytes) {
    void* memory = kv528::test::allocate(bytes);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void* operator new[](std::size_t bytes) { return operator new(bytes); }

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return kv528::test::allocate(bytes); }

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return kv528::test::allocate(bytes);
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
