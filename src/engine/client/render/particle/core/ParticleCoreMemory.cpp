/*
 * Builds and tears down the fixed memory the particle core runs in. ComputeMemorySize stores the
 * capacities in the shared State and sizes the block; Startup reads them back, hands the block to
 * the arena and has InitLists and Init carve their pools from it. ComputeMemorySize therefore has
 * to run first with the real counts. Each failure inside Startup goes through Shutdown, which
 * returns the pools, detaches the arena and then frees an own block. InstallOps publishes these
 * functions to the render side.
 */
#include "engine/client/render/particle/core/ParticleCoreMemory.h"

#include <algorithm>
#include <cstdlib>

#include "engine/client/render/particle/EmitterRuntimeBinding.h"
#include "engine/client/render/particle/ForkEmitterBinding.h"
#include "engine/client/render/particle/core/CoreArena.h"
#include "engine/client/render/particle/core/CoreList.h"
#include "engine/client/render/particle/core/CoreSystem.h"
#include "engine/client/render/particle/core/RecordPool.h"

namespace {

// Both list pools use the larger of the two record sizes, so the sizing can count them as two
// equal pools.
constexpr std::uint32_t kListRecordBytes = static_cast<std::uint32_t>(std::max(sizeof(frkLL), sizeof(frkLLNode)));

std::uint64_t PoolFootprint(std::uint32_t capacity, std::uint32_t recordBytes)
{
    return CoreArena::FootprintOf(RecordPool::BytesFor(static_cast<std::int32_t>(capacity), recordBytes));
}

// Pool capacities are signed: 3,000,000,000 becomes 2,147,483,647 here instead of a negative
// count, which Create refuses.
std::int32_t ToCount(std::uint32_t value)
{
    return static_cast<std::int32_t>(std::min<std::uint32_t>(value, 0x7FFFFFFFu));
}

} // namespace

const std::uint32_t ParticleCoreMemory::kSystemRecordBytes = sizeof(PSystem);
const std::uint32_t ParticleCoreMemory::kEmitterRecordBytes = sizeof(PEmitter);
const std::uint32_t ParticleCoreMemory::kParticleRecordBytes = sizeof(Particle);

ParticleCoreMemory::State& ParticleCoreMemory::Get()
{
    static State state;
    return state;
}

std::uint64_t ParticleCoreMemory::ComputeMemorySize(std::uint32_t systems, std::uint32_t emitters,
                                                    std::uint32_t particles)
{
    State& s = Get();
    s.systems = systems;
    s.emitters = emitters;
    s.particles = particles;
    // One list and one node for each system and emitter: 10 systems and 40 emitters give 50 of
    // each. Startup passes the same sum to InitLists, so the two must change together.
    const std::uint32_t lists = systems + emitters;
    std::uint64_t bytes = PoolFootprint(systems, kSystemRecordBytes) + PoolFootprint(emitters, kEmitterRecordBytes) +
                          PoolFootprint(particles, kParticleRecordBytes) + 2 * PoolFootprint(lists, kListRecordBytes);
    // The two sorting arrays Init allocates, one pointer per emitter and one per particle.
    bytes += CoreArena::FootprintOf(sizeof(void*) * emitters) + CoreArena::FootprintOf(sizeof(void*) * particles);
    // The first header, the end marker, room to split the last allocation off and the block's
    // own alignment.
    return bytes + 2 * CoreArena::kHeaderBytes + CoreArena::kSplitSlack + 3 * CoreArena::kAlignment;
}

std::int32_t ParticleCoreMemory::Init(std::uint32_t systems, std::uint32_t emitters, std::uint32_t particles)
{
    State& s = Get();
    std::int32_t code = RecordPool::Create(s.systemPool, "PSystemPool", ToCount(systems), kSystemRecordBytes);
    // Each step runs only while code is still 0, so code ends up holding the first failure.
    if (code == 0) code = RecordPool::Create(s.emitterPool, "PEmitterPool", ToCount(emitters), kEmitterRecordBytes);
    if (code == 0) code = RecordPool::Create(s.particlePool, "ParticlePool", ToCount(particles), kParticleRecordBytes);
    if (code == 0) {
        s.emitterSort = static_cast<void**>(GetCoreArena().Alloc(sizeof(void*) * emitters));
        s.particleSort = static_cast<void**>(GetCoreArena().Alloc(sizeof(void*) * particles));
        if (s.emitterSort == nullptr || s.particleSort == nullptr) code = -1;
    }
    if (code != 0) {
        ReleasePools();
        return code;
    }
    // A unit vector along the second axis, which is height in the core's axes.
    s.gravityDirection[0] = 0.0f;
    s.gravityDirection[1] = 1.0f;
    s.gravityDirection[2] = 0.0f;
    return 0;
}

void ParticleCoreMemory::ReleasePools()
{
    State& s = Get();
    GetCoreArena().Free(s.emitterSort);
    GetCoreArena().Free(s.particleSort);
    s.emitterSort = nullptr;
    s.particleSort = nullptr;
    RecordPool::Destroy(s.systemPool);
    RecordPool::Destroy(s.emitterPool);
    RecordPool::Destroy(s.particlePool);
}

std::int32_t ParticleCoreMemory::InitLists(std::uint32_t lists, std::uint32_t nodes)
{
    CoreListPools& pools = GetCoreListPools();
    ResetCoreCursorStack();
    if (RecordPool::Create(pools.lists, "frkLL", ToCount(lists), kListRecordBytes) != 0) return -1;
    // If the nodes do not fit, the lists just made go back, so a failure leaves neither pool
    // behind.
    if (RecordPool::Create(pools.nodes, "frkLLNode", ToCount(nodes), kListRecordBytes) != 0) {
        RecordPool::Destroy(pools.lists);
        return -1;
    }
    return 0;
}

void ParticleCoreMemory::ReleaseLists()
{
    CoreListPools& pools = GetCoreListPools();
    RecordPool::Destroy(pools.lists);
    RecordPool::Destroy(pools.nodes);
}

std::int32_t ParticleCoreMemory::Startup(void* block, std::uint64_t bytes)
{
    State& s = Get();
    // Starting over without this would overwrite the pool pointers and lose an own block. Shutdown
    // leaves the capacities in place for the new start.
    if (s.started) Shutdown();
    if (block == nullptr) {
        // The bytes passed in are ignored when there is no block; the size comes from the stored
        // capacities plus 206,972 spare bytes.
        bytes = ComputeMemorySize(s.systems, s.emitters, s.particles) + kFallbackReserve;
        s.ownBlock = std::malloc(static_cast<std::size_t>(bytes));
        if (s.ownBlock == nullptr) return -1;
        block = s.ownBlock;
    }
    if (!GetCoreArena().Reset(block, static_cast<std::size_t>(bytes))) {
        Shutdown();
        return -1;
    }
    s.started = true;
    const std::uint32_t lists = s.systems + s.emitters;
    if (InitLists(lists, lists) != 0 || Init(s.systems, s.emitters, s.particles) != 0) {
        Shutdown();
        return -1;
    }
    ++s.startups;
    s.arenaBytes = bytes;
    return 0;
}

void ParticleCoreMemory::Shutdown()
{
    State& s = Get();
    // The pools are returned while the arena still has its block, and the block is freed last.
    ReleasePools();
    ReleaseLists();
    GetCoreArena().Forget();
    // ownBlock is null when the caller supplied the block, and free ignores null, so the caller's
    // block is left alone.
    std::free(s.ownBlock);
    s.ownBlock = nullptr;
    s.started = false;
}

std::int32_t ParticleCoreMemory::CreateEmitterRuntime(void*& out, const char* name,
                                                      const std::array<float, 16>& transform, const void* coreRecord)
{
    // Cleared first, so the caller reads null after a failure.
    out = nullptr;
    if (coreRecord == nullptr) return -1;
    PEmitter* emitter = nullptr;
    // The emitter keeps the record as its initial description and never writes through it.
    const std::int32_t code = PEmitter::Create(
        emitter, name, &transform, const_cast<PEmitterDescData*>(static_cast<const PEmitterDescData*>(coreRecord)));
    if (code == 0) out = emitter;
    return code;
}

void ParticleCoreMemory::InstallOps()
{
    ParticleCoreOps& ops = ParticleCore::Ops();
    ops.computeMemorySize = &ComputeMemorySize;
    ops.startup = &Startup;
    ops.shutdown = &Shutdown;
    SetEmitterRuntimeCreator(&CreateEmitterRuntime);
}
