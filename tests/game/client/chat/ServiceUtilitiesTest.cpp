/*
 * Exercises three small helpers of the chat service: a reader of packed data type ranges, a table
 * of values keyed by thread id, and a spin lock. The range test records what reaches a registry as
 * text, while the other two start real threads to show that values stay per thread and that
 * increments are not lost.
 */
#include "game/client/chat/ServiceUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/thread/Thread.h"

namespace {

class RecordingRegistry final : public DataTypeRangeTarget {
public:
    void AddRange(std::uint32_t key, std::uint32_t word, const std::uint8_t* rest) override
    {
        entries += std::to_string(key) + ":" + std::to_string(word) + ":" + std::to_string(rest[0]) + "-" +
                   std::to_string(rest[7]) + " ";
    }
    std::string entries;
};

} // namespace

TEST(DataTypeRanges, handsEachEntryToTheRegistryAndNothingWithoutOne)
{
    // An entry takes 16 bytes: two little-endian 32-bit words, then eight bytes passed by pointer.
    // In the first, 2, 1, 0, 0 reads as 2 + 256 = 258.
    const std::vector<std::uint8_t> list = {1, 0, 0, 0, 2, 1, 0, 0, 10, 0, 0, 0, 0, 0, 0, 17,
                                            3, 0, 0, 0, 4, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 27};
    RecordingRegistry registry;
    InstallDataTypeRanges(&registry, list.data(), 2);
    EXPECT_EQ("1:258:10-17 3:4:20-27 ", registry.entries);
    InstallDataTypeRanges(nullptr, list.data(), 2);
}

TEST(PerThreadValueTable, answersTheThreadsValueOrTheDefault)
{
    PerThreadValueTable table;
    EXPECT_EQ(7u, table.Lookup(7));
    table.Set(GetCurrentThreadId(), 42);
    EXPECT_EQ(42u, table.Lookup(7));
    // A value of 0 counts as none.
    table.Set(GetCurrentThreadId(), 0);
    EXPECT_EQ(7u, table.Lookup(7));
    table.Set(GetCurrentThreadId(), 5);
    std::uintptr_t other = 0;
    // The new thread has no entry of its own, so it gets its own default 9 and not the 5 stored
    // for this thread.
    std::thread([&] { other = table.Lookup(9); }).join();
    EXPECT_EQ(9u, other);
    table.Remove(GetCurrentThreadId());
    EXPECT_EQ(7u, table.Lookup(7));
}

TEST(ServiceSpinLock, keepsOneHolderAtATime)
{
    ServiceSpinLock lock;
    std::uint32_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                lock.Lock();
                ++counter;
                lock.Unlock();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(40000u, counter);
}
