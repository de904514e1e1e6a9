// Deterministic GUIDs for tests: while alive, platform::CreateUuid hands out
// CountingGuids::Nth(1), Nth(2), ... in order. Destruction restores the random generator.
//
// The n-th GUID is {nnnnnnnn-0000-4000-8000-000000000000} with n in Data1: valid version-4
// form, easy to read in a failure message, and easy to write in an expectation.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/base/Guid.h"

namespace testsupport {

class CountingGuids {
public:
    explicit CountingGuids(std::uint32_t first = 1);
    ~CountingGuids();
    CountingGuids(const CountingGuids&) = delete;
    CountingGuids& operator=(const CountingGuids&) = delete;

    static GUID Nth(std::uint32_t n);
    // How many GUIDs have been handed out so far.
    std::uint32_t Count() const { return m_count.load(); }

private:
    std::uint32_t m_first;
    std::atomic<std::uint32_t> m_count{0};
};

} // namespace testsupport
