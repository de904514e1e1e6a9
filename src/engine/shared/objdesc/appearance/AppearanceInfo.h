// AppearanceInfo: the modifiers of one appearance slot, appearance key -> modifier value.
//
// A value of exactly -1.0 marks a key suppressed: it is kept (so a description can hide a
// key its parent sets) but never applied. Stored in the prime-indexed map form with 32-bit
// float values.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"

class Archive;
class AppearanceChangeSet;

class AppearanceInfo {
public:
    using Map = HashTable<HashMapNode<std::uint32_t, float>>;
    static constexpr float kSuppressed = -1.0f;

    AppearanceInfo() : values(23) {}
    // The copy takes the other's bucket count.
    AppearanceInfo(const AppearanceInfo& other) : values(23) { values.Assign(other.values); }
    AppearanceInfo& operator=(const AppearanceInfo& other)
    {
        if (this != &other) values.Assign(other.values);
        return *this;
    }

    bool Set(std::uint32_t key, float value) { return values.Set(key, value); }
    bool Get(std::uint32_t key, float& value) const { return values.Get(key, value); }
    bool MergeFrom(const AppearanceInfo& other);
    bool RemoveKeys(const AppearanceInfo& other);
    // Applies the chosen variant of every key that is not suppressed, from the table the id
    // names, into target. False for table id 0 or a table that cannot be loaded; a key the
    // table lacks or a variant that fails to apply does not fail the call.
    bool Apply(std::uint32_t tableId, AppearanceChangeSet& target, std::uint32_t mode) const;

    void Serialize(Archive& archive);

    Map values;
};
