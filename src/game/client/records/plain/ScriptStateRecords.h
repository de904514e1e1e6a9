// Small script records the game scripts keep state in: the instance property record (393), the
// discovered map notes bit set (407), a score pad of counters with a deadline (453), a
// word-and-flag record (459), a broken-down local time (465), a text entry (388) and a
// group of described records (441).
//
// Saved forms, field by field (words 4 bytes, flags one byte 0 or 1, doubles their 8 raw
// bytes, texts in the StringInfo form):
//   - ScorePad: the flag, the deadline, the counters in the prime-indexed map form (emptied
//     before they are read);
//   - ScriptRecord459: word1, word2, word3, the flag, word4;
//   - CalendarTime: the eight numbers in their order, then the daylight-saving flag;
//   - RecordListHolder: the record id, the name, the second text, then the records in the array
//     form (a count beyond the bytes left records E_FAIL);
//   - ScriptTextEntry: the id, the two texts, the value; a field the archive has no room for
//     is skipped and left as it was, the error staying in the archive;
//   - DiscoveredMapNotes: the 256 bytes packed by the core compressor (a block with the
//     8-byte header, tag 0 and size 256), written as a 32-bit length and the block. Reading
//     unpacks a block that declares 1 to 256 bytes into a cleared set; any other block, or
//     one that does not unpack, leaves the set empty;
//   - AuctionListing, ItemSlotRecord: see the classes.
#pragma once

#include <array>
#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "core/container/Buffer.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/plain/PlainScriptRecords.h"

class Archive;

// Typed game properties of one world object instance, with one attached value (an auction
// listing, type 393). Saved as the id (8 bytes), the collection's form, the value's form.
class AuctionListing {
public:
    void Serialize(Archive& archive);

    InstanceID owner = kInvalidEntityInstanceID;
    PropertyCollection properties;
    PropertyValue attachment;
};

// The description of one item an item slot or a plug-in shows (type 2567): the same three
// members and saved form. The collection holds the item's typed properties below.
class ItemSlotRecord : public AuctionListing {
public:
    static constexpr PropertyID kFirstId = 0x10002D92;
    static constexpr PropertyID kInt = 0x10002D93;
    static constexpr PropertyID kUInt = 0x10002D94;
    static constexpr PropertyID kSecondId = 0x10002D98;
    static constexpr PropertyID kText = 0x10005D6E;

    ItemSlotRecord() = default;
    ItemSlotRecord(const ItemSlotRecord&) = default;
    ItemSlotRecord& operator=(const ItemSlotRecord&) = default;
    virtual ~ItemSlotRecord() = default;

    // Two words scripts keep with the item; the saved form leaves them out.
    std::uint32_t wordPair[2] = {0, 0};
};

// Which map notes the player has discovered: bits 0 to 2047.
class DiscoveredMapNotes {
public:
    static constexpr std::uint32_t kBitCount = 2048;
    // The enumeration whose value names the debug text prints.
    static constexpr std::uint32_t kNoteNames = 0x1000007E;

    // False for an index outside the set.
    bool IsDiscovered(std::uint32_t index) const noexcept
    {
        return index < kBitCount && (bytes[index >> 3] & (1u << (index & 7))) != 0;
    }
    // False (nothing changed) for an index outside the set.
    bool SetDiscovered(std::uint32_t index, bool on) noexcept
    {
        if (index >= kBitCount) return false;
        const auto bit = static_cast<std::uint8_t>(1u << (index & 7));
        bytes[index >> 3] = static_cast<std::uint8_t>(on ? (bytes[index >> 3] | bit) : (bytes[index >> 3] & ~bit));
        return true;
    }
    bool MarkDiscovered(std::uint32_t index) noexcept { return SetDiscovered(index, true); }
    void Clear() noexcept { bytes.fill(0); }
    // A header, then "index: name" for every set index from 1 on (index 0 is never listed).
    RefWString GetDebugText() const;
    void Serialize(Archive& archive);

    std::array<std::uint8_t, kBitCount / 8> bytes{};
};

// A score pad: a flag, a deadline on the global clock (-1.0 while unset) and counters by key.
class ScorePad {
public:
    void Assign(const ScorePad& other)
    {
        if (&other != this) *this = other;
    }
    // The deadline is the clock's time now (0 before the clock is ready) plus the seconds.
    void StartCountdown(float seconds);
    bool HasDeadline() const noexcept { return deadline != -1.0; }
    // `out` is always written, -1.0 included.
    bool GetDeadline(double& out) const noexcept
    {
        out = deadline;
        return HasDeadline();
    }
    // 0 for an absent key, as for a stored 0; TryGetCounter tells them apart.
    std::uint32_t GetCounter(std::uint32_t key) const;
    bool TryGetCounter(std::uint32_t key, std::uint32_t& out) const { return counters.Get(key, out); }
    bool HasCounter(std::uint32_t key) const { return counters.Contains(key); }
    bool SetCounter(std::uint32_t key, std::uint32_t value) { return counters.Set(key, value); }
    // Wraps in 32 bits; an absent key takes the delta.
    bool AddToCounter(std::uint32_t key, std::uint32_t delta) { return SetCounter(key, GetCounter(key) + delta); }
    bool RemoveCounter(std::uint32_t key) { return counters.RemoveAndDelete(key); }
    void Serialize(Archive& archive);

    bool flag = true;
    double deadline = -1.0;
    WordHashTable counters;
};

class ScriptRecord459 {
public:
    void Serialize(Archive& archive);

    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0;
    bool flag = false;
    std::uint32_t word4 = 0;
};

// The fields of a C broken-down time, the daylight-saving flag as a byte.
class CalendarTime {
public:
    // Fills the fields from the local-time conversion of the time; false (nothing changed) when
    // the conversion fails.
    bool SetFromTime(std::int64_t secondsSince1970);
    void Serialize(Archive& archive);

    std::int32_t seconds = 0;
    std::int32_t minutes = 0;
    std::int32_t hours = 0;
    std::int32_t dayOfMonth = 0;
    std::int32_t month = 0;
    std::int32_t yearsSince1900 = 0;
    std::int32_t dayOfWeek = 0;
    std::int32_t dayOfYear = 0;
    bool daylightSaving = false;
};

// An id, two localised texts and a value; scripts pass lists of them to native code.
class ScriptTextEntry {
public:
    // The one-text form empties the second text.
    void Set(std::uint32_t newId, StringInfo newText, std::uint32_t newValue);
    void Set(std::uint32_t newId, StringInfo newText, StringInfo newSecondText, std::uint32_t newValue);
    void Serialize(Archive& archive);

    std::uint32_t id = 0;
    StringInfo text;
    StringInfo secondText;
    std::uint32_t value = 0;
};

// A titled list of described records (type 1935) that game scripts fill for the game UI.
class RecordListHolder {
public:
    RecordListHolder() = default;
    RecordListHolder(const RecordListHolder&) = default;
    RecordListHolder& operator=(const RecordListHolder&) = default;
    virtual ~RecordListHolder() = default;

    std::uint32_t GetEntryCount() const noexcept { return entries.Count(); }
    // Count 0, storage kept.
    void ClearEntries() { entries.Resize(0); }
    // A copy at the end; false (nothing added) when the list cannot grow.
    bool AppendEntry(const ScriptRecord1935& entry) { return entries.Add(entry); }
    // Plug-ins pass the index: outside the list the answer is null.
    const ScriptRecord1935* EntryAt(std::uint32_t index) const noexcept
    {
        return index < entries.Count() ? &entries[index] : nullptr;
    }
    // The first entry with the record id; null when none has it.
    const ScriptRecord1935* FindEntry(std::uint32_t recordId) const noexcept;
    void Assign(const RecordListHolder& other)
    {
        if (&other != this) *this = other;
    }
    void Reset();
    void Serialize(Archive& archive);

    std::uint32_t word = 0;
    StringInfo title;
    StringInfo subtitle;
    Buffer<ScriptRecord1935> entries;
};
