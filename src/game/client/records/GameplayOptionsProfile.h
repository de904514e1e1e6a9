// The player's gameplay options profile (value type 415) and its quick-slot Shortcut (454):
// chat aliases, six quick-slot bars, the saved window layout and the per-text-type chat
// colour and font tables.
//
// Shortcut saved form: the type (4 bytes), then by type: 2 the item id (8 bytes) and the data
// id; 5, 6, 9, 12 the data id; 3, 4 the text; 7 the word; 0 nothing. Any other type records
// E_FAIL (the type read stays).
//
// Profile saved form: the 64-bit section mask, then each section its bit names: 0x1 the
// aliases (prime-indexed map of text to text), 0x2 an older single bar (read only), 0x100
// the bar count and the bars (each a 32-bit slot count and the slots), 0x4 a reserved word,
// 0x8 the window layout, 0x10 and 0x20 older 32-bit flag maps (read only, widened into the
// maps), 0x40 and 0x80 the two flag maps (key, 8-byte word). Reading resets the profile
// first and gives it six bars of 84 slots before bars are read; counts beyond the bytes left
// record E_FAIL and leave the section as it was.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/container/StringKeys.h"
#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/UISaveLocations.h"

class Archive;

// One quick-slot: type 0 is an empty slot.
class Shortcut {
public:
    void Clear() { *this = Shortcut(); }
    bool IsEmpty() const noexcept { return type == 0; }
    // "Empty", "Item: [<id text>][<data id text>]", "Friend: [name]", "Pet: [<command>]", ...
    RefWString Describe() const;
    bool operator==(const Shortcut&) const = default;
    void Serialize(Archive& archive);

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
    static constexpr std::uint32_t kSavedBarSlots = 84;
    enum : std::uint64_t {
        kSectionAliases = 0x1,
        kSectionOldBar = 0x2,
        kSectionReserved = 0x4,
        kSectionLayout = 0x8,
        kSectionOldColors = 0x10,
        kSectionOldFonts = 0x20,
        kSectionColors = 0x40,
        kSectionFonts = 0x80,
        kSectionBars = 0x100,
    };

    using AliasTable = HashTable<HashMapNode<RefWString, RefWString>>;
    using ChatTable = HashTable<HashMapNode<std::uint32_t, std::uint64_t>>;
    using Bar = Buffer<Shortcut>;

    // Adds the alias unless its text is already a key; the replacement text is shared.
    bool AddAlias(const RefWString& alias, const RefWString& replacement) { return aliases.Insert(alias, replacement); }
    // Adds the alias or gives an existing one the new replacement; always true.
    bool SetAlias(const RefWString& alias, const RefWString& replacement);
    // Whether the alias was there to remove.
    bool RemoveAlias(const RefWString& alias) { return aliases.RemoveAndDelete(alias); }
    // "alias [%ls] == [%ls]\n" per alias in table order; empty without aliases.
    RefWString DumpAliases() const;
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
    // Exactly six bars of `count` empty slots each, whatever the profile held.
    bool InitBars(std::uint32_t count);
    // The slot count of bar 0; 0 without bars.
    std::uint32_t SlotsPerBar() const noexcept { return bars.Count() > 0 ? bars[0].Count() : 0; }
    // Every slot of the six bars that carries the data id becomes a copy of the shortcut; the
    // slot numbers replaced in bar `listedBar` are appended to `replaced`. Whether any was.
    bool ReplaceShortcutsByDataID(std::uint32_t dataId, const Shortcut& shortcut, std::uint32_t listedBar,
                                  Buffer<std::uint32_t>& replaced);

    // Empties the aliases, every bar (the bars stay), the layout and both flag maps.
    void Reset();
    std::uint64_t SectionMask() const;
    void Serialize(Archive& archive);

    AliasTable aliases;
    Buffer<Bar> bars;
    UISaveLocations layout;
    ChatTable chatColors;
    ChatTable chatFonts;
};
