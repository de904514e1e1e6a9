/*
 * Checks the global new and delete from the outside, through ordinary new expressions and direct
 * operator calls. Where the program allocator is built in, tests look at the four-byte header in
 * front of a block and ask the allocator about its slots; tests that depend on it skip themselves
 * in a build with the system allocator. The threaded tests also cover memory that outlives the
 * thread that allocated it.
 */
#include "core/memory/Allocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <thread>
#include <vector>

namespace global_new_test {

#if defined(QORIN_SYSTEM_ALLOCATOR)
// GTEST_SKIP returns from the enclosing function, so this has to stand directly in the test body,
// ahead of any code that needs the program allocator.
#define SKIP_WITHOUT_PROGRAM_ALLOCATOR() GTEST_SKIP() << "built with the system allocator"
#else
#define SKIP_WITHOUT_PROGRAM_ALLOCATOR() static_cast<void>(0)
#endif

// Gives a copy, so a header read before a delete keeps its old values. The pointer must come from
// the program allocator, or the four bytes in front of it are no header.
BlockHeader HeaderBefore(const void* p)
{
    BlockHeader header;
    std::memcpy(&header, allocator_detail::Opaque(static_cast<const unsigned char*>(p)) - 4, 4);
    return header;
}

struct alignas(64) CacheLine {
    unsigned char bytes[64];
};

std::size_t Huge()
{
    // The volatile read hides the value from the compiler, which could otherwise warn about a
    // constant size this large or optimise the allocation away.
    static volatile std::size_t huge = SIZE_MAX / 2;
    return huge;
}

TEST(GlobalNew, servesNewFromTheProgramAllocator)
{
    SKIP_WITHOUT_PROGRAM_ALLOCATOR();
    ASSERT_NE(ProgramAllocator(), nullptr);
    auto* p = new char[40];
    const BlockHeader header = HeaderBefore(p);
    EXPECT_EQ(header.tag, 0xBB);
    EXPECT_EQ(header.sizeClass, allocator_detail::SizeClassOf(40));
    EXPECT_GE(header.slot, 1);
    EXPECT_LE(header.slot, 60);
    // With p a multiple of 16, the header fills the last four bytes of the 16-byte unit before it.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    const void* stale = allocator_detail::Opaque(static_cast<void*>(p));
    delete[] p;
    EXPECT_EQ(HeaderBefore(stale).tag, 0);   // pooled block: header zeroed (still our memory)
}

TEST(GlobalNew, alignsOverAlignedTypesAndFreesThemWithEveryDeleteForm)
{
    // CacheLine is aligned beyond the default, so these expressions pick the operator new
    // overloads that take an align_val_t: single, array and nothrow.
    auto* one = new CacheLine;
    auto* many = new CacheLine[3];
    auto* quiet = new (std::nothrow) CacheLine;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(quiet) % 64, 0u);
    delete one;
    delete[] many;
    // There is no nothrow delete expression; memory from nothrow new goes back through the
    // ordinary one.
    delete quiet;
    void* raw = ::operator new(100, std::align_val_t{256});
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(raw) % 256, 0u);
    ::operator delete(raw, 100, std::align_val_t{256});
}

TEST(GlobalNew, returnsNullFromNothrowNewWhenMemoryIsExhausted)
{
    SKIP_WITHOUT_PROGRAM_ALLOCATOR();   // AddressSanitizer aborts on such sizes instead
    EXPECT_EQ(::operator new(Huge(), std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](Huge(), std::nothrow), nullptr);
    EXPECT_EQ(::operator new(Huge(), std::align_val_t{64}, std::nothrow), nullptr);
}

TEST(GlobalNewDeathTest, endsTheProcessInsteadOfReturningNullFromThrowingNew)
{
    SKIP_WITHOUT_PROGRAM_ALLOCATOR();
    // The statement runs in a child process, and the text is matched against what that child
    // writes to stderr.
    EXPECT_DEATH(static_cast<void>(::operator new(Huge())), "Out of memory");
    EXPECT_DEATH(static_cast<void>(::operator new[](Huge(), std::align_val_t{64})), "Out of memory");
}

TEST(GlobalNewDeathTest, keepsWorkingInAForkedChildThatEndsNormally)
{
    // Lets a thread start and end before the fork, so the child inherits an allocator that has
    // already seen a thread go.
    std::thread([] { delete new int(1); }).join();
    EXPECT_EXIT(
        {
            std::thread([] { delete new std::vector<int>(10); }).join();
            std::thread([] { delete new std::vector<int>(20); }).join();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GlobalNew, givesUpTheSlotOfAThreadThatEnded)
{
    SKIP_WITHOUT_PROGRAM_ALLOCATOR();
    std::vector<int>* made = nullptr;
    unsigned slot = 0;
    std::thread worker([&] {
        made = new std::vector<int>(100);
        std::iota(made->begin(), made->end(), 0);
        // Reads the header of the vector object itself, not of its element buffer. The join below
        // makes slot and made visible to the main thread.
        slot = HeaderBefore(made).slot;
    });
    worker.join();
    ASSERT_GE(slot, 1u);
    ASSERT_LT(slot, 60u);
    EXPECT_FALSE(ProgramAllocator()->SlotInUse(slot));
    // The contents must survive the end of their thread: 0 + 1 + ... + 99 = 99 * 100 / 2 = 4950.
    EXPECT_EQ(std::accumulate(made->begin(), made->end(), 0), 4950);
    delete made;   // queued to the ended thread's slot
}

TEST(GlobalNew, survivesCrossThreadDeletesUnderLoad)
{
    constexpr int kPerThread = 5000;
    // Sized up front and never resized, so each producer can append to its own inner vector
    // without a lock.
    std::vector<std::vector<std::uint32_t*>> produced(4);
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Lengths run from 1 to 300 elements, or 4 to 1200 bytes, to mix block sizes: t =
                // 0 and i = 43 give 1 + 301 % 300 = 2.
                auto* p = new std::uint32_t[1 + (i * 7 + t) % 300];
                p[0] = static_cast<std::uint32_t>(i);
                produced[t].push_back(p);
            }
        });
    }
    for (std::thread& t : producers) {
        t.join();
    }
    std::vector<std::thread> consumers;
    std::atomic<long> sum{0};
    for (int t = 0; t < 4; ++t) {
        consumers.emplace_back([&, t] {
            long local = 0;
            // Consumer t empties the vector of producer t + 1, with 3 wrapping round to 0, so each
            // array is deleted exactly once.
            for (std::uint32_t* p : produced[(t + 1) % 4]) {
                local += p[0];
                delete[] p;
            }
            sum += local;
        });
    }
    for (std::thread& t : consumers) {
        t.join();
    }
    // Each producer contributes 0 + ... + 4999 = 12497500, four of them 49990000. A block handed
    // out twice while still in use would likely spoil the sum.
    EXPECT_EQ(sum.load(), 4L * kPerThread * (kPerThread - 1) / 2);
}

} // namespace global_new_test
