// The particle record of an emitter: a 32-bit feature word says which attributes a record
// holds, ParticleLayout gives each attribute's byte offset, and ParticleStore keeps the
// records of one emitter in one block.
//
// Records hold only the present attributes, back to back in placement order (birth time
// first, at offset 0). The offset of an absent attribute is 0: test the feature bit before
// using an offset. Records live in memory only; the words that link a record to its
// emitter's keyframes, motion holders and waveform sets hold 1-based indices into the
// emitter's tables (0 = none), so a record's size does not depend on pointer size.
#pragma once

#include <cstdint>
#include <cstring>

namespace particlefeature {
inline constexpr std::uint32_t kBirthTime = 0x2;
inline constexpr std::uint32_t kStartPosition = 0x4;
inline constexpr std::uint32_t kPosition = 0x8;
inline constexpr std::uint32_t kPreviousPosition = 0x10;
inline constexpr std::uint32_t kVelocity = 0x20;
inline constexpr std::uint32_t kParticleFlags = 0x40;
inline constexpr std::uint32_t kKeyframeBinding = 0x80;
inline constexpr std::uint32_t kWaveformSet = 0x100;
inline constexpr std::uint32_t kScale = 0x200;
inline constexpr std::uint32_t kRotation = 0x400;
inline constexpr std::uint32_t kInitialRotation = 0x800;
inline constexpr std::uint32_t kRotationRate = 0x1000;
inline constexpr std::uint32_t kTrailLag = 0x2000;
inline constexpr std::uint32_t kTrailPosition = 0x4000;
inline constexpr std::uint32_t kPreviousTrailPosition = 0x8000;
inline constexpr std::uint32_t kWorldRotation = 0x10000;
inline constexpr std::uint32_t kInitialWorldRotation = 0x20000;
inline constexpr std::uint32_t kPathIndex = 0x40000;
inline constexpr std::uint32_t kPathSpeed = 0x80000;
inline constexpr std::uint32_t kBirthOrigin = 0x100000;
inline constexpr std::uint32_t kStartFrame = 0x200000;
inline constexpr std::uint32_t kMotionAligned = 0x400000;
inline constexpr std::uint32_t kRotationQuaternion = 0x800000;
} // namespace particlefeature

// Bits of the particle-flags attribute.
namespace particleflag {
inline constexpr std::uint32_t kGravity = 0x1;
inline constexpr std::uint32_t kRandomPathStart = 0x8;
inline constexpr std::uint32_t kWind = 0x20;
} // namespace particleflag

struct ParticleLayout {
    std::uint32_t featureWord = 0;
    std::uint32_t recordSize = 0;
    std::uint32_t reserved = 0;
    std::uint32_t birthTime = 0;
    std::uint32_t startPosition = 0;
    std::uint32_t birthOrigin = 0;
    std::uint32_t position = 0;
    std::uint32_t previousPosition = 0;
    std::uint32_t velocity = 0;
    std::uint32_t rotation = 0;
    std::uint32_t initialRotation = 0;
    std::uint32_t rotationRate = 0;
    std::uint32_t particleFlags = 0;
    std::uint32_t keyframeBinding = 0;
    std::uint32_t waveformSet = 0;
    std::uint32_t trailLag = 0;
    std::uint32_t trailPosition = 0;
    std::uint32_t previousTrailPosition = 0;
    std::uint32_t scale = 0;
    std::uint32_t worldRotation = 0;
    std::uint32_t initialWorldRotation = 0;
    std::uint32_t pathIndex = 0;
    std::uint32_t pathSpeed = 0;
    std::uint32_t startFrame = 0;
    std::uint32_t rotationQuaternion = 0;

    bool Has(std::uint32_t bit) const { return (featureWord & bit) != 0; }
};
static_assert(sizeof(ParticleLayout) == 100, "25 words");

ParticleLayout ComputeParticleLayout(std::uint32_t featureWord);

// Byte offsets inside the keyframe binding attribute (20 bytes).
// 1-based index of the last keyframe applied to the particle (0 at birth: none yet).
inline constexpr std::uint32_t kBindingAppliedWord = 0;
// 1-based tracks of the particle's current size, mass and colour keys (0: none).
inline constexpr std::uint32_t kBindingSizeWord = 4;
inline constexpr std::uint32_t kBindingLinkWord = 8;
inline constexpr std::uint32_t kBindingColourWord = 12;
inline constexpr std::uint32_t kBindingHolderWord = 16;
inline constexpr std::uint32_t kKeyframeBindingBytes = 20;

// A record pointer with a copy of its emitter's layout; attribute k of the record is at
// record + offset k.
struct ParticleCursor {
    std::uint8_t* record = nullptr;
    ParticleLayout layout;

    template <class T> T Get(std::uint32_t offset) const
    {
        T v;
        std::memcpy(&v, record + offset, sizeof v);
        return v;
    }
    template <class T> void Set(std::uint32_t offset, const T& v) const { std::memcpy(record + offset, &v, sizeof v); }
};

struct ParticleStore {
    // Bytes past the last record, so a 12-byte value of any record can be read as a 16-byte
    // vector without leaving the block.
    static constexpr std::size_t kTailBytes = 16;

    ParticleStore() = default;
    ParticleStore(const ParticleStore&) = delete;
    ParticleStore& operator=(const ParticleStore&) = delete;
    ~ParticleStore();

    std::uint8_t* block = nullptr;
    ParticleLayout layout;
    std::uint32_t capacity = 0;
    std::uint32_t count = 0;

    std::uint8_t* Record(std::uint32_t i) const { return block + std::size_t{i} * layout.recordSize; }
};

// Frees the store's block, takes the layout, a capacity and a count of 0, and allocates
// capacity × record size bytes and the store's tail. False only when that product is non-zero
// and the allocation fails (block null, count 0); a product of 0 leaves the block null.
bool AllocateParticleStore(ParticleStore& store, const ParticleLayout& layout, std::uint32_t capacity);
