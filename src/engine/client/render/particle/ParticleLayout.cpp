/*
 * Turns a feature word into record offsets by walking one ordered table, then sizes an emitter's
 * block from the result. The layout has to be computed first, since the store copies it and steps
 * from record to record by its size.
 */
#include "engine/client/render/particle/ParticleLayout.h"

#include <cstdlib>

namespace {

// The member pointer lets one loop fill the named offset fields. The byte count must match what is
// stored there, as it decides where the next attribute starts.
struct ParticleAttributeSlot {
    std::uint32_t bit;
    std::uint32_t bytes;
    std::uint32_t ParticleLayout::*offset;
};

// Placement order of the attributes after the birth time.
constexpr ParticleAttributeSlot kParticleAttributes[] = {
    {particlefeature::kStartPosition, 12, &ParticleLayout::startPosition},
    {particlefeature::kBirthOrigin, 12, &ParticleLayout::birthOrigin},
    {particlefeature::kPosition, 12, &ParticleLayout::position},
    {particlefeature::kPreviousPosition, 12, &ParticleLayout::previousPosition},
    {particlefeature::kVelocity, 12, &ParticleLayout::velocity},
    {particlefeature::kRotation, 12, &ParticleLayout::rotation},
    {particlefeature::kInitialRotation, 12, &ParticleLayout::initialRotation},
    {particlefeature::kRotationRate, 12, &ParticleLayout::rotationRate},
    {particlefeature::kParticleFlags, 4, &ParticleLayout::particleFlags},
    {particlefeature::kKeyframeBinding, kKeyframeBindingBytes, &ParticleLayout::keyframeBinding},
    {particlefeature::kWaveformSet, 4, &ParticleLayout::waveformSet},
    {particlefeature::kScale, 4, &ParticleLayout::scale},
    {particlefeature::kTrailLag, 4, &ParticleLayout::trailLag},
    {particlefeature::kTrailPosition, 12, &ParticleLayout::trailPosition},
    {particlefeature::kPreviousTrailPosition, 12, &ParticleLayout::previousTrailPosition},
    {particlefeature::kWorldRotation, 12, &ParticleLayout::worldRotation},
    {particlefeature::kInitialWorldRotation, 12, &ParticleLayout::initialWorldRotation},
    {particlefeature::kPathIndex, 2, &ParticleLayout::pathIndex},
    {particlefeature::kPathSpeed, 4, &ParticleLayout::pathSpeed},
    {particlefeature::kStartFrame, 4, &ParticleLayout::startFrame},
    {particlefeature::kRotationQuaternion, 16, &ParticleLayout::rotationQuaternion},
};

} // namespace

// Word 0xE holds birth time, start position and position: they land at 0, 8 and 20, and the record
// is 32 bytes. A bit without a row, such as kMotionAligned, takes no space.
ParticleLayout ComputeParticleLayout(std::uint32_t featureWord)
{
    ParticleLayout layout;
    layout.featureWord = featureWord;
    std::uint32_t size = (featureWord & particlefeature::kBirthTime) != 0 ? 8 : 0;
    layout.birthTime = 0;
    for (const ParticleAttributeSlot& a : kParticleAttributes) {
        if ((featureWord & a.bit) == 0) continue;
        layout.*a.offset = size;
        size += a.bytes;
    }
    layout.recordSize = size;
    return layout;
}

ParticleStore::~ParticleStore() { std::free(block); }

bool AllocateParticleStore(ParticleStore& store, const ParticleLayout& layout, std::uint32_t capacity)
{
    std::free(store.block);
    // Cleared at once because the zero-size return below would otherwise leave a freed pointer for
    // the destructor to free again.
    store.block = nullptr;
    store.layout = layout;
    store.capacity = capacity;
    store.count = 0;
    // Widened before multiplying so the product is not cut to 32 bits where size_t is wider.
    const std::size_t bytes = std::size_t{capacity} * layout.recordSize;
    if (bytes == 0) return true;
    store.block = static_cast<std::uint8_t*>(std::malloc(bytes + ParticleStore::kTailBytes));
    return store.block != nullptr;
}
