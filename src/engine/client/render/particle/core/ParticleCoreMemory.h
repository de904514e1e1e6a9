// ParticleCoreMemory: the start-up and shutdown of the particle core's memory. The core keeps
// every system, emitter, particle, list and list node in fixed pools carved from one arena,
// sized once here, so nothing is allocated from the program while particles run. The render
// side's ParticleCore owns the block and reaches these through ParticleCoreOps.
// Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct RecordPool;

struct ParticleCoreMemory {
    // The records the pools hold: PSystem, PEmitter and Particle.
    static const std::uint32_t kSystemRecordBytes;
    static const std::uint32_t kEmitterRecordBytes;
    static const std::uint32_t kParticleRecordBytes;
    // What the core allocates on top of its sizing when it is given no block.
    static constexpr std::size_t kFallbackReserve = 64 * 3232 + 124;

    // Remembers the capacities for Startup; the bytes the pools, lists and arrays take, with
    // the arena's framing.
    static std::uint64_t ComputeMemorySize(std::uint32_t systems, std::uint32_t emitters, std::uint32_t particles);
    // 0, or -1 when no block can be had or a pool does not fit. A given block stays the
    // caller's; without one the core allocates (and later frees) its own.
    static std::int32_t Startup(void* block, std::uint64_t bytes);
    // The three record pools and the two sorting arrays; 0, or the failing pool's code (-1 for
    // an array), with whatever was made released again.
    static std::int32_t Init(std::uint32_t systems, std::uint32_t emitters, std::uint32_t particles);
    static void ReleasePools();
    static std::int32_t InitLists(std::uint32_t lists, std::uint32_t nodes);
    static void ReleaseLists();
    static void Shutdown();
    // The emitter-runtime maker of the named emitter slots: a core emitter over the emitter
    // description's core record (a PEmitterDescData), placed by transform; 0 on success.
    static std::int32_t CreateEmitterRuntime(void*& out, const char* name, const std::array<float, 16>& transform,
                                             const void* coreRecord);
    // Installs the operations above as the render side's core operations, and the maker above
    // as the emitter slots' runtime maker.
    static void InstallOps();

    struct State {
        std::uint32_t systems = 0, emitters = 0, particles = 0;
        RecordPool* systemPool = nullptr;
        RecordPool* emitterPool = nullptr;
        RecordPool* particlePool = nullptr;
        void** emitterSort = nullptr;
        void** particleSort = nullptr;
        float gravityDirection[3] = {0.0f, 0.0f, 0.0f};
        void* ownBlock = nullptr;
        bool started = false;
        // Start-ups that succeeded, and the arena size of the last.
        std::uint32_t startups = 0;
        std::uint64_t arenaBytes = 0;
    };
    static State& Get();
};
