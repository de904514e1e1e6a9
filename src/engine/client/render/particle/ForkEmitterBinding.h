// ForkEmitterBinding: what drawing needs of one core-run particle emitter — the orientation
// frame of its sprites, its texture name and blend mode with the material pair they select,
// its scale and placement — and the batching of core particles into the shared dynamic
// vertex buffer. ParticleCore here is the process-wide memory of the particle core: started
// once for rendering, shut down when its last user goes.
//
// A binding becomes dirty whenever its texture, blend mode or orientation changes and is
// cleaned by SelectMaterial before a flush. The particle core itself, the core systems, the
// effect blocks and the shared buffers belong to the visual-effects unit and are reached
// through the narrow interfaces below. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/position/Position.h"
#include "core/object/Interface.h"

class ForkEmitterBinding;
class ForkParticleSystem;
class Material;
class RenderTexture;

// A core system as the binding reads and drives it.
class ForkCoreSystem {
public:
    static constexpr std::uint32_t kStopEmitting = 0x8;
    virtual ~ForkCoreSystem() = default;
    virtual void SetStateBits(std::uint32_t bits, bool set) = 0;
    // The core system's 4x4 transform (row-vector convention, 16 floats).
    virtual const float* GetTransform() const = 0;
    // The user-data word: the binding attached to this core system.
    ForkEmitterBinding* userData = nullptr;
};

// The fork description holder of a binding and the core-effect operations on its data.
class ForkDescriptionHolder {
public:
    virtual ~ForkDescriptionHolder() = default;
    // The core description's data block, or null when it has none.
    virtual const void* GetDataBlock() const = 0;
    virtual std::uint32_t GetFlags() const = 0;
    // Six floats: minimum x, y, z, maximum x, y, z.
    virtual const float* GetBox() const = 0;
    virtual const float* GetMatrix() const = 0;
    // Finds the named texture among the description's textures (null when absent).
    virtual RenderTexture* LookupEffectTexture(const RefString& name) = 0;
    virtual void InitEffect(std::uint8_t* block, ForkCoreSystem* system) = 0;
    virtual void AttachDescription(std::uint8_t* block) = 0;
    virtual void SetEmitterBit(std::uint8_t* block, bool on) = 0;
};

struct ForkMaterialPair {
    void* drawObject = nullptr;
    Material* material = nullptr;
    bool operator==(const ForkMaterialPair&) const = default;
};

// The shared buffers core particles are batched into and drawn from.
class ForkBatchTarget {
public:
    enum IndexKind : std::uint32_t { kQuadIndices = 0, kStripIndices = 1 };
    virtual ~ForkBatchTarget() = default;
    virtual bool DrawIndexedWithMaterial(std::uint32_t primitiveType, std::uint32_t indexCount,
                                         std::uint32_t primitiveCount, std::uint32_t vertexCount, IndexKind indices,
                                         const ForkMaterialPair& pair, const float* tint, const float* constant,
                                         double frameTime, std::int32_t* outputWords) = 0;
};

struct ForkBatchState {
    ForkBatchTarget* target = nullptr;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
};
ForkBatchState& GetForkBatchState();

class ForkEmitterBinding : public IUnknown {
public:
    static constexpr std::size_t kEffectBlockBytes = 612;
    static constexpr std::uint32_t kBlendModes = 7;
    // {586758DF-04AC-4E11-A3FD-49771A273354}
    static constexpr IID kCreationCallbackId = MakeGuid(0x586758DF, 0x04AC, 0x4E11, 0xA3FD, 0x49771A273354ull);

    ForkEmitterBinding() = default;
    ForkEmitterBinding(const ForkEmitterBinding&) = delete;
    ForkEmitterBinding& operator=(const ForkEmitterBinding&) = delete;

    // The creation-callback interface and the base interface; a miss leaves out untouched.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override;

    bool CreateCoreEffect();
    void DetachCoreSystem(ForkCoreSystem* system);
    void SetOrientation(const Vec3& a0, const Vec3& a1, const Vec3& a2);
    static void ComputeFacing(ForkCoreSystem& system, std::uint32_t descriptionFlags);
    static void SetBlendMode(ForkCoreSystem& system, std::uint32_t mode);
    // Takes over the caller's reference to name.
    void SetTextureName(RefString name);
    RefString GetTextureName() const { return m_textureName; }
    void SelectMaterial();
    void Stop(double frameTime);
    static bool FlushBatch(ForkCoreSystem* system);
    void ComputeTransform(float* out) const;

    ForkCoreSystem* coreSystem = nullptr;
    ForkDescriptionHolder* holder = nullptr;
    std::vector<std::uint8_t> effectSlot;
    std::uint8_t* effectBlock = nullptr;
    ForkParticleSystem* owner = nullptr;
    std::array<Vec3, 3> axes{};
    Position placement;
    std::uint32_t placementWord = 0;
    std::array<std::int32_t, 2> outputWords{-1, -1};
    std::uint32_t blendMode = 0;
    float opacity = 1.0f;
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::int32_t renderShape = 0;
    bool dirty = true;
    bool stopped = false;
    double stopAge = 0.0;
    ForkMaterialPair current;
    std::array<ForkMaterialPair, kBlendModes> pairs{};

private:
    ~ForkEmitterBinding() override = default;
    std::uint32_t m_references = 1;
    RefString m_textureName;
};

// The view matrix last given to the scene (sprites facing the camera read it).
std::array<float, 16>& ParticleViewMatrix();

// The particle core's own operations, installed by the visual-effects unit.
struct ParticleCoreOps {
    std::uint64_t (*computeMemorySize)(std::uint32_t systems, std::uint32_t emitters, std::uint32_t particles) = nullptr;
    std::int32_t (*startup)(void* block, std::uint64_t bytes) = nullptr;
    void (*shutdown)() = nullptr;
};

class ParticleCore {
public:
    static constexpr std::uint32_t kSystems = 819, kEmitters = 819, kParticles = 8192;
    static constexpr std::uint64_t kRunningReserve = 0x100000;

    static ParticleCoreOps& Ops();
    // False without doing anything when the memory exists; otherwise sizes, counts one more
    // user, allocates and starts the core (false when that fails).
    static bool StartForRender();
    static void AddUser() { ++State().users; }
    // One user fewer; at zero the core is shut down and its memory freed.
    static void ReleaseUser();
    static void* GetBlock() { return State().block; }
    static std::uint64_t GetBlockSize() { return State().size; }
    static std::int32_t GetUserCount() { return State().users; }
    static void ResetForTesting();

private:
    struct CoreState {
        void* block = nullptr;
        std::uint64_t size = 0;
        std::int32_t users = 0;
    };
    static CoreState& State();
};

// Counts as one core user while it exists.
class ParticleCoreUser {
public:
    ParticleCoreUser() { ParticleCore::AddUser(); }
    ParticleCoreUser(const ParticleCoreUser&) = delete;
    ParticleCoreUser& operator=(const ParticleCoreUser&) = delete;
    virtual ~ParticleCoreUser() { ParticleCore::ReleaseUser(); }
};

// An index buffer whose used count may be set below its capacity.
struct ParticleIndexBuffer {
    std::uint32_t capacity = 0;
    std::uint32_t usedCount = 0;
    std::uint8_t changeFlags[2] = {0, 0};
};
bool SetUsedIndexCount(ParticleIndexBuffer& buffer, std::uint32_t count);
