// The player's gameplay options profile (value type 415) and its quick-slot Shortcut (454):
// chat aliases, six quick-slot bars, and the per-text-type chat colour and font tables.
// No saved form of their own: a saved value records only that it was present.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/container/StringKeys.h"
#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"

// One quick-slot: type 0 is an empty slot.
class Shortcut {
public:
    void Clear() { *this = Shortcut(); }
    bool IsEmpty() const noexcept { return type == 0; }
    // A one-line description for logs and debugging.
    RefWString Describe() const;

    std::uint32_t type = 0;
    RefWString text;
    InstanceID id = kInvalidEntityInstanceID;
    std::uint32_t dataId = 0;
    std::uint32_t word = 0;
};

class GameplayOptionsProfile {
public:
    static constexpr std::uint32_t kBarCount = 6;
    static constexpr std::uint64_t kDefaultFont = 16;

    using AliasTable = HashTable<HashMapNode<RefWString, RefWString>>;
    using ChatTable = HashTable<HashMapNode<std::uint32_t, std::uint64_t>>;
    using Bar = Buffer<Shortcut>;

    // Adds the alias unless its text is already a key; the replacement text is shared.
    bool AddAlias(const RefWString& alias, const RefWString& replacement) { return aliases.Insert(alias, replacement); }
    // The slot, or null when bar or slot is out of range.
    Shortcut* Slot(std::uint32_t bar, std::uint32_t slot) noexcept
    {
        return bar < bars.Count() && slot < bars[bar].Count() ? &bars[bar][slot] : nullptr;
    }
    Bar* BarAt(std::uint32_t bar) noexcept { return bar < bars.Count() ? &bars[bar] : nullptr; }
    // Empties every bar, appends six new ones and gives each of the first six `count` empty
    // slots; false when a bar cannot grow.
    bool ResetBars(std::uint32_t count);
    // Every bar gets exactly `count` slots (new ones empty).
    bool ResizeBars(std::uint32_t count);

    AliasTable aliases;
    Buffer<Bar> bars;
    ChatTable chatColors;
    ChatTable chatFonts;
};
