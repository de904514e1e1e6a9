/*
 * Stores and orders combat results: an event holds its entries in a multimap sorted by key, and
 * each entry holds two reports. Event serialization writes a flag word, the fields it announces,
 * then a count and the keyed entries, handing each entry to DamageEntry::Serialize, which in turn
 * calls the reports. The same code reads and writes, so the order of the calls is the stored
 * layout. Reading first resets the object, because fields left out of the archive must come back
 * as defaults. A separate process-wide counter supplies sequence stamps.
 */
#include "engine/shared/entity/component/damage/DamageEvent.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

namespace {

// The last stamp handed out; 0 means none yet.
std::uint32_t g_damageSequence = 0;

// Stores a 64-bit id as two words, low one first: 0x0000000500000007 is written as 7, then 5. A
// failed read leaves id as it was.
void SerializeDamageId(Archive& archive, InstanceID& id)
{
    std::uint32_t low = static_cast<std::uint32_t>(id);
    std::uint32_t high = static_cast<std::uint32_t>(id >> 32);
    archive.SerializeUInt32(low);
    archive.SerializeUInt32(high);
    if (archive.IsReading() && !archive.IsInError()) id = (std::uint64_t{high} << 32) | low;
}

// These bits are part of the stored form, so changing one breaks existing archives. Their numeric
// order is not the order of the fields in the stream.
enum : std::uint32_t {
    kEntryInstanceB = 0x20,
    kEntryReportA = 0x40,
    kEntryAuxWord = 0x80,
    kEntryInstanceA = 0x100,
    kEntryOrderKey = 0x200,
    kEntryExtraWord = 0x400,
    kEntryReportB = 0x800,
    kEntryExtraValue = 0x1000,
    kEntryDataId = 0x2000,
    kEntryScriptKey = 0x4000,
};

enum : std::uint32_t {
    kEventInstance = 0x02,
    kEventRunParams = 0x04,
    kEventWord = 0x08,
    kEventDataId = 0x10,
    kEventFlagA = 0x20,
    kEventFlagB = 0x40,
};

} // namespace

// A field is flagged only when it differs from its default, which must match the default a reader
// starts from. A negative zero in extraValue compares equal to 0 and so is read back as plain 0.
std::uint32_t DamageEntry::StoredFlags() const noexcept
{
    std::uint32_t flags = 0;
    if (instanceA != kInvalidEntityInstanceID) flags |= kEntryInstanceA;
    if (instanceB != kInvalidEntityInstanceID) flags |= kEntryInstanceB;
    if (auxWord != 0) flags |= kEntryAuxWord;
    if (orderKey != 0) flags |= kEntryOrderKey;
    if (extraWord != 0) flags |= kEntryExtraWord;
    if (dataId != kInvalidDamageDataID) flags |= kEntryDataId;
    if (scriptKey != 0) flags |= kEntryScriptKey;
    if (!reportA.IsEmpty()) flags |= kEntryReportA;
    if (!reportB.IsEmpty()) flags |= kEntryReportB;
    if (extraValue != 0.0f) flags |= kEntryExtraValue;
    return flags;
}

void DamageEntry::Serialize(Archive& archive)
{
    std::uint32_t flags = 0;
    if (archive.IsWriting())
        flags = StoredFlags();
    else
        *this = DamageEntry();
    archive.SerializeUInt32(flags);
    archive.SerializeUInt32(entryWord);
    if ((flags & kEntryInstanceA) != 0) SerializeDamageId(archive, instanceA);
    if ((flags & kEntryInstanceB) != 0) SerializeDamageId(archive, instanceB);
    if ((flags & kEntryAuxWord) != 0) archive.SerializeUInt32(auxWord);
    if ((flags & kEntryOrderKey) != 0) archive.SerializeUInt32(orderKey);
    if ((flags & kEntryExtraWord) != 0) archive.SerializeUInt32(extraWord);
    if ((flags & kEntryDataId) != 0) archive.SerializeUInt32(dataId);
    if ((flags & kEntryScriptKey) != 0) archive.SerializeUInt32(scriptKey);
    // After an error the flags may be meaningless, so the reports are not entered.
    if ((flags & kEntryReportA) != 0 && !archive.IsInError()) reportA.Serialize(archive);
    if ((flags & kEntryReportB) != 0 && !archive.IsInError()) reportB.Serialize(archive);
    if ((flags & kEntryExtraValue) != 0) SerializeFloatField(archive, extraValue);
}

void DamageEvent::AddEntry(const DamageEntry& entry)
{
    // The hint makes the map insert just before the first equal key: adding key 3 to 1, 3, 3 puts
    // the new entry second.
    m_entries.emplace_hint(m_entries.lower_bound(entry.orderKey), entry.orderKey, entry);
}

const DamageEntry* DamageEvent::FindEntry(std::uint32_t key) const
{
    // lower_bound gives the first of several equal keys, which find does not promise; AddEntry
    // puts the newest one there.
    const auto it = m_entries.lower_bound(key);
    return it != m_entries.end() && it->first == key ? &it->second : nullptr;
}

std::uint32_t DamageEvent::FindFirstAuxWord() const noexcept
{
    for (const auto& [key, entry] : m_entries) {
        if (entry.auxWord != 0) return entry.auxWord;
    }
    return 0;
}

// sequenceNumber is not part of the stored form, so an event that has been read has 0 there until
// it is stamped again.
void DamageEvent::Serialize(Archive& archive)
{
    std::uint32_t flags = 0;
    if (archive.IsWriting()) {
        if (instance != kInvalidEntityInstanceID) flags |= kEventInstance;
        if (runWord != 0) flags |= kEventRunParams;
        if (eventWord != 0) flags |= kEventWord;
        if (dataId != kInvalidDamageDataID) flags |= kEventDataId;
        if (flagA) flags |= kEventFlagA;
        if (flagB) flags |= kEventFlagB;
    } else {
        *this = DamageEvent();
    }
    if (archive.SerializeUInt32(flags) == nullptr) return;
    if ((flags & kEventInstance) != 0) SerializeDamageId(archive, instance);
    // runParams travels only together with a non-zero runWord.
    if ((flags & kEventRunParams) != 0) {
        archive.SerializeUInt32(runWord);
        if (!archive.IsInError()) runParams.Serialize(archive);
    }
    if ((flags & kEventWord) != 0) archive.SerializeUInt32(eventWord);
    if ((flags & kEventDataId) != 0) archive.SerializeUInt32(dataId);
    // The two flags have no field of their own; their bits in the flag word are the whole stored
    // value.
    if (archive.IsReading()) {
        flagA = (flags & kEventFlagA) != 0;
        flagB = (flags & kEventFlagB) != 0;
    }
    std::uint32_t count = static_cast<std::uint32_t>(m_entries.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (auto& [key, entry] : m_entries) {
            // Map keys are const, while the archive call needs a variable it can also read into.
            std::uint32_t storedKey = key;
            archive.SerializeUInt32(storedKey);
            entry.Serialize(archive);
            if (archive.IsInError()) return;
        }
        return;
    }
    // Each entry takes at least its key, flag word and entryWord.
    if (std::uint64_t{count} * 12 > archive.GetBytesLeft()) {
        // The product is taken in 64 bits because 0x40000000 entries times 12 would wrap to 0 in
        // 32 bits and pass the test.
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        DamageEntry entry;
        archive.SerializeUInt32(key);
        entry.Serialize(archive);
        // The entry in hand is dropped on an error, but those inserted before it stay, so callers
        // must check the archive.
        if (archive.IsInError()) return;
        // Stored entries come in list order already: appending keeps that order for equal
        // keys, so a round trip gives the same list.
        m_entries.emplace_hint(m_entries.upper_bound(key), key, entry);
    }
}

std::uint32_t NextDamageEventSequence() noexcept
{
    // Incremented without synchronization, so callers must not run concurrently. The counter wraps
    // to 0 after 0xFFFFFFFF.
    return ++g_damageSequence;
}

void ResetDamageEventSequence() noexcept
{
    g_damageSequence = 0;
}
