// The generic record arrays scripts keep: IdValueArray (type 401, value and id pairs) and
// KeyedListArray (type 402, keyed entries of word lists).
//
// Saved forms: the array form (a 32-bit count, then each element; a count larger than the
// bytes left fails and leaves the array as it was, and reading stops at the first error).
// An IdValueEntry is its value (4 bytes) and id (8 bytes); a KeyedListEntry is its key and its
// lists, each a 32-bit count and the words. An entry's tag is kept in memory only: reading
// leaves the slot's tag as it was.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/List.h"
#include "engine/shared/entity/InstanceID.h"

class Archive;

// An empty slot is the game layer's default word (0) and the invalid id.
struct IdValueEntry {
    std::uint32_t value = 0;
    InstanceID id = kInvalidEntityInstanceID;

    bool operator==(const IdValueEntry&) const = default;
    void Serialize(Archive& archive);
};

class IdValueArray {
public:
    // Grows to exactly n (new entries default) or shrinks to exactly n (storage freed at 0).
    bool Resize(std::uint32_t n);
    std::uint32_t Count() const noexcept { return entries.Count(); }
    // Nothing happens for an index at or past the count.
    void Set(std::uint32_t index, std::uint32_t value, InstanceID id);
    // The outputs stay untouched for an index at or past the count.
    bool Get(std::uint32_t index, std::uint32_t& value, InstanceID& id) const;
    void Serialize(Archive& archive);

    Buffer<IdValueEntry> entries;
};

class KeyedListEntry {
public:
    KeyedListEntry() = default;
    KeyedListEntry(const KeyedListEntry&) = default;
    KeyedListEntry& operator=(const KeyedListEntry&) = default;
    virtual ~KeyedListEntry() = default;

    void Serialize(Archive& archive);

    std::uint32_t key = 0;
    std::uint32_t tag = 0;
    Buffer<List<std::uint32_t>> lists;
};

class KeyedListArray {
public:
    KeyedListArray() = default;
    KeyedListArray(const KeyedListArray&) = default;
    KeyedListArray& operator=(const KeyedListArray&) = default;
    virtual ~KeyedListArray() = default;

    bool Append(std::uint32_t key, std::uint32_t tag, const Buffer<List<std::uint32_t>>& lists);
    void Clear() { entries.Resize(0); }
    void Serialize(Archive& archive);

    Buffer<KeyedListEntry> entries;
};
