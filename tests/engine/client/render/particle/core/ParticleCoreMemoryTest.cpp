// The core's start-up: sizing for the render side's 819 systems, 819 emitters and 8,192
// particles, its pools, its own block when given none, and failure when a block is too small.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/client/render/particle/ForkEmitterBinding.h"
#include "engine/client/render/particle/core/CoreArena.h"
#include "engine/client/render/particle/core/CoreList.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"
#include "engine/client/render/particle/core/RecordPool.h"

namespace {

// The core, its arena and its list pools are reached through static calls, so what one test leaves
// behind would be there for the next. TearDown also runs after a fatal ASSERT, which is why it
// stops the core itself; after a test that has already stopped it, it does so a second time.
class ParticleCoreMemoryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ParticleCoreMemory::Shutdown();
        ParticleCore::ResetForTesting();
    }
};

TEST_F(ParticleCoreMemoryTest, theRenderSideStartsTheCoreWithRoomForItsCapacities)
{
    ParticleCoreMemory::InstallOps();
    ASSERT_TRUE(ParticleCore::StartForRender());
    const ParticleCoreMemory::State& s = ParticleCoreMemory::Get();
    ASSERT_TRUE(s.started);
    ASSERT_NE(nullptr, s.systemPool);
    EXPECT_EQ(819, s.systemPool->capacity);
    EXPECT_EQ(819, s.emitterPool->capacity);
    EXPECT_EQ(8192, s.particlePool->capacity);
    // 1,638 lists and 1,638 nodes, as many as the 819 systems and 819 emitters together.
    EXPECT_EQ(819 * 2, GetCoreListPools().lists->capacity);
    EXPECT_EQ(819 * 2, GetCoreListPools().nodes->capacity);
    EXPECT_NE(nullptr, s.particleSort);
    EXPECT_EQ(1.0f, s.gravityDirection[1]);
    // the running reserve stays free for what the systems allocate while they run
    EXPECT_GE(GetCoreArena().FreeBytes(), ParticleCore::kRunningReserve - CoreArena::kHeaderBytes);
    // every particle can be had, then none
    std::vector<void*> taken(8193);
    // One more than the pool holds is asked for: the answer is the 8,192 it had, not a failure of
    // the whole request. The vector has room for all 8,193 pointers.
    EXPECT_EQ(8192, RecordPool::TakeMany(taken.data(), s.particlePool, 8193));
    // The 8,192 particles are still taken here; giving up the only start stops the core all the
    // same.
    ParticleCore::ReleaseUser();
    EXPECT_FALSE(ParticleCoreMemory::Get().started);
    EXPECT_EQ(nullptr, ParticleCoreMemory::Get().particlePool);
}

TEST_F(ParticleCoreMemoryTest, withoutABlockTheCoreAllocatesItsOwn)
{
    // Called for its effect, with the size ignored: Startup takes no counts, so the capacities
    // have to be set beforehand.
    ParticleCoreMemory::ComputeMemorySize(4, 4, 16);
    ASSERT_EQ(0, ParticleCoreMemory::Startup(nullptr, 0));
    EXPECT_NE(nullptr, ParticleCoreMemory::Get().ownBlock);
    EXPECT_GE(GetCoreArena().FreeBytes(), ParticleCoreMemory::kFallbackReserve - CoreArena::kHeaderBytes);
    ParticleCoreMemory::Shutdown();
    EXPECT_EQ(nullptr, ParticleCoreMemory::Get().ownBlock);
    EXPECT_TRUE(GetCoreArena().IsEmpty());
}

TEST_F(ParticleCoreMemoryTest, aBlockTooSmallFailsAndLeavesNothingBehind)
{
    const std::uint64_t need = ParticleCoreMemory::ComputeMemorySize(8, 8, 64);
    // Whole 8-byte words keep the block aligned, and the extra one covers a size that is no
    // multiple of 8: 100 bytes would give 13 words, 104 bytes.
    std::vector<std::uint64_t> exact(need / 8 + 1);
    ASSERT_EQ(0, ParticleCoreMemory::Startup(exact.data(), need));
    ParticleCoreMemory::Shutdown();
    // A sixteenth of the byte count in 8-byte words is about half the bytes needed.
    std::vector<std::uint64_t> small(need / 16);
    EXPECT_EQ(-1, ParticleCoreMemory::Startup(small.data(), small.size() * 8));
    const ParticleCoreMemory::State& s = ParticleCoreMemory::Get();
    EXPECT_FALSE(s.started);
    EXPECT_EQ(nullptr, s.systemPool);
    EXPECT_EQ(nullptr, GetCoreListPools().lists);
}

} // namespace
