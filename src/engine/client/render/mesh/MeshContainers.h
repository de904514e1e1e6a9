// The element kinds the mesh code keeps in the program's Buffer (bone-box records, bone
// palettes, remap entries), the pool removal the particle pools use, and the per-axis flag
// read of the particle object.
//
// Buffer<T> already gives every element kind the capacity, clear, resize, assign and
// unique-append rules (growth by Buffer::GrowCapacity, owned storage freed only when owned),
// and frees its own storage, so the kinds here are plain element types.
#pragma once

#include <array>
#include <cstdint>

#include "core/container/Buffer.h"

struct MeshWordPair {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    bool operator==(const MeshWordPair&) const = default;
};

struct MeshWordTriple {
    std::uint32_t words[3] = {0, 0, 0};
    bool operator==(const MeshWordTriple&) const = default;
};

struct BoneBoxRecord {
    std::uint8_t bone = 0;
    float box[6] = {0, 0, 0, 0, 0, 0}; // minimum x, y, z, maximum x, y, z
    bool operator==(const BoneBoxRecord&) const = default;
};

using BonePalette = Buffer<std::uint8_t>;
using BoneBoxList = Buffer<BoneBoxRecord>;

struct BoneRemapEntry {
    const void* key = nullptr;
    Buffer<std::uint16_t> values;
};

// A pool of fixed-size elements kept densely: removal moves the last element into the gap
// (order is not kept).
struct ElementPool {
    std::uint8_t* data = nullptr;
    std::uint32_t reserved = 0;
    std::uint32_t elementSize = 0;
    std::uint32_t capacity = 0;
    std::uint32_t count = 0;

    // Nothing for null, for an address that is not a whole element from the start, or for an
    // index not below the count.
    void Remove(const void* element);
};

// One of three per-axis flag bytes; 0 for an axis above 2.
std::uint8_t GetAxisFlag(const std::array<std::uint8_t, 3>& flags, std::uint32_t axis);
