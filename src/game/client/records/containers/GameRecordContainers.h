// The core containers as the game layer instantiates them for its records: maps keyed by a
// 64-bit id or by a Position, a buffer element whose default is not all zero, and the batches
// of script runs a game service keeps (a buffer of {word, ScriptRunParams} entries).
//
// These are the core List, Buffer and HashMap templates with game element types, not copies:
// what is particular is the key's bucket rule and the default element.
//   - HashMap64: bucket = the 64-bit key modulo the bucket count; keys equal in both halves.
//   - PositionHashMap: bucket from region, blocks, instance and cell; keys equal when those
//     match and the frames agree within 0.0002 (Position::operator==).
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"

struct HashMap64KeyTraits {
    static std::uint32_t Bucket(std::uint64_t key, std::uint32_t bucketCount) noexcept
    {
        return static_cast<std::uint32_t>(key % bucketCount);
    }
    static std::uint32_t Hash(std::uint64_t key) noexcept
    {
        return static_cast<std::uint32_t>(key) + static_cast<std::uint32_t>(key >> 32);
    }
    static bool Equal(std::uint64_t a, std::uint64_t b) noexcept { return a == b; }
};

template <class Value> using HashMap64 = HashTable<HashMapNode<std::uint64_t, Value>, HashMap64KeyTraits>;

struct PositionKeyTraits {
    // Unsigned 32-bit arithmetic; the frame takes no part, so near-equal frames share a bucket.
    static std::uint32_t Hash(const Position& key) noexcept
    {
        const std::uint32_t h = ((((static_cast<std::uint32_t>(key.region) << 8) + key.blockX) << 8) + key.blockY) << 8;
        return h + key.instance + key.cell;
    }
    static std::uint32_t Bucket(const Position& key, std::uint32_t bucketCount) noexcept
    {
        return Hash(key) % bucketCount;
    }
    static bool Equal(const Position& a, const Position& b) noexcept { return a == b; }
};

template <class Value> using PositionHashMap = HashTable<HashMapNode<Position, Value>, PositionKeyTraits>;

// The {word, InstanceID} element is IdValueEntry (RecordArrays.h), the {InstanceID, two values,
// time} element TimedIdEntry (PlainScriptRecords.h).

// One script run of a batch: a word and the run's parameters.
struct GameScriptRunEntry {
    std::uint32_t word = 0;
    ScriptRunParams params;
};

class PositionScriptRunBatch;

// A batch of script runs; each kind keeps one word behind its entries and tells what it is.
class ScriptRunBatch {
public:
    ScriptRunBatch() = default;
    ScriptRunBatch(const ScriptRunBatch&) = default;
    ScriptRunBatch& operator=(const ScriptRunBatch&) = default;
    virtual ~ScriptRunBatch() = default;

    virtual std::uint32_t GetWord() const = 0;
    // The batch when it is of the game layer's other kind, else null.
    virtual ScriptRunBatch* AsOtherBatch() = 0;
    virtual PositionScriptRunBatch* AsPositionBatch() = 0;

    Buffer<GameScriptRunEntry> entries;
};

// A batch of script runs at a place: a word, the place, a time and one more word. A new batch
// has no entries, the default place, word 0, time -1.0 (none) and last word 0.
class PositionScriptRunBatch final : public ScriptRunBatch {
public:
    std::uint32_t GetWord() const override { return word; }
    ScriptRunBatch* AsOtherBatch() override { return nullptr; }
    PositionScriptRunBatch* AsPositionBatch() override { return this; }

    std::uint32_t word = 0;
    Position position;
    double time = -1.0;
    std::uint32_t lastWord = 0;
};
