/*
 * Stores and loads the records that message bodies embed, using one Serialize routine per record
 * for both directions. Plain fields go straight to the archive, while records whose form belongs
 * to another owner go through EmbeddedRecordSlot, which gets them from the installed provider.
 * Failures collect in the archive's error state, which several helpers test first so that they do
 * nothing after an earlier failure.
 */
#include "game/client/eventmsg/MessageRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeContainers.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "game/client/eventmsg/EntityMessages.h"

namespace message_records_detail {

// Not owned, so it must be reset before the provider is destroyed. Slots consult it when they are
// built and again in Serialize if still empty.
EmbeddedRecordProvider* g_embeddedRecordProvider = nullptr;

std::unique_ptr<EmbeddedRecord> CreateEmbedded(EmbeddedRecordKind kind)
{
    return g_embeddedRecordProvider != nullptr ? g_embeddedRecordProvider->Create(kind) : nullptr;
}

} // namespace message_records_detail

using namespace message_records_detail;

void SetEmbeddedRecordProvider(EmbeddedRecordProvider* provider) noexcept
{
    g_embeddedRecordProvider = provider;
}

EmbeddedRecordProvider* GetEmbeddedRecordProvider() noexcept
{
    return g_embeddedRecordProvider;
}

EmbeddedRecordSlot::EmbeddedRecordSlot(EmbeddedRecordKind kind) : m_kind(kind), m_record(CreateEmbedded(kind)) {}

// Copies are deep: the clone belongs to the new slot, and copying an empty slot gives an empty
// one.
EmbeddedRecordSlot::EmbeddedRecordSlot(const EmbeddedRecordSlot& other)
    : m_kind(other.m_kind), m_record(other.m_record ? other.m_record->Clone() : nullptr)
{
}

EmbeddedRecordSlot& EmbeddedRecordSlot::operator=(const EmbeddedRecordSlot& other)
{
    if (this != &other) {
        m_kind = other.m_kind;
        m_record = other.m_record ? other.m_record->Clone() : nullptr;
    }
    return *this;
}

void EmbeddedRecordSlot::Serialize(Archive& archive)
{
    if (archive.IsInError())
        return;
    // A slot built before a provider was installed gets its record now, so installation may come
    // later than construction but not later than this call.
    if (!m_record)
        m_record = CreateEmbedded(m_kind);
    if (!m_record) {
        archive.SetError(E_FAIL);
        return;
    }
    m_record->Serialize(archive);
}

void SerializeCompactId(Archive& archive, std::uint32_t& id)
{
    if (archive.IsInError())
        return;
    // Example: 0x12000345 is stored as the byte 0x12, then 0x345 as a variable-length integer.
    std::uint8_t top = static_cast<std::uint8_t>(id >> 24);
    std::uint32_t low = id & 0x00FFFFFFu;
    if (!SerializeByteField(archive, top))
        return;
    WriteVarUInt(low, archive);
    // WriteVarUInt serves reading too, despite its name. id is rebuilt only once both parts have
    // arrived, so a failed read leaves it alone, and the mask keeps an oversized low part out of
    // the top byte.
    if (archive.IsReading() && !archive.IsInError())
        id = (std::uint32_t{top} << 24) | (low & 0x00FFFFFFu);
}

void SerializeVarUInt32(Archive& archive, std::uint32_t& value)
{
    if (!archive.IsInError())
        WriteVarUInt(value, archive);
}

void SerializeBitMask(Archive& archive, BitSet& mask)
{
    if (!archive.IsInError())
        SerializeBitSet(archive, mask);
}

// Changing this word affects later records and also what PresenceMask says of existing ones: with
// the default moved from 0 to 5, a third of 0 is now written and a third of 5 is left out.
std::uint32_t& ScriptRunRecord::DefaultThirdWord() noexcept
{
    static std::uint32_t value = 0;
    return value;
}

ScriptRunRecord::ScriptRunRecord() : third(DefaultThirdWord()) {}

void ScriptRunRecord::ResetToDefaults()
{
    *this = ScriptRunRecord();
}

// Example: no instance, first = 7 and firstFlag set give 0x04 | 0x20 = 0x24.
std::uint32_t ScriptRunRecord::PresenceMask() const
{
    std::uint32_t mask = 0;
    if (instance != kInvalidEntityInstanceID)
        mask |= kHasInstance;
    if (first != 0)
        mask |= kHasFirst;
    if (second != 0)
        mask |= kHasSecond;
    if (third != DefaultThirdWord())
        mask |= kHasThird;
    if (firstFlag)
        mask |= kFirstFlag;
    if (secondFlag)
        mask |= kSecondFlag;
    return mask;
}

void ScriptRunRecord::Serialize(Archive& archive)
{
    if (archive.IsReading())
        ResetToDefaults();
    std::uint32_t mask = archive.IsWriting() ? PresenceMask() : 0;
    if (archive.SerializeUInt32(mask) == nullptr)
        return;
    if (mask & kHasInstance)
        SerializeUInt64Field(archive, instance);
    // params has no bit of its own: it travels with first, so a record whose first is 0 is written
    // without its params.
    if (mask & kHasFirst) {
        archive.SerializeUInt32(first);
        params.Serialize(archive);
    }
    if (mask & kHasSecond)
        archive.SerializeUInt32(second);
    if (mask & kHasThird)
        archive.SerializeUInt32(third);
    // The flags take no bytes beyond their mask bits, so reading recovers them from the mask.
    if (archive.IsReading()) {
        firstFlag = (mask & kFirstFlag) != 0;
        secondFlag = (mask & kSecondFlag) != 0;
    }
    if (archive.IsInError())
        return;
    // The entries: under the same bound as every other list, so a few bytes cannot ask for
    // millions of entries.
    std::vector<Entry> read;
    // Writing uses the entries directly; reading fills a separate list so that repeated keys can
    // be folded below.
    std::vector<Entry>& list = archive.IsWriting() ? entries : read;
    SerializeCountedList(archive, list, kMinEntryBytes, [](Archive& a, Entry& entry) {
        a.SerializeUInt32(entry.key);
        entry.record.Serialize(a);
    });
    if (archive.IsWriting())
        return;
    // Each entry goes in under its key; a later one with the same key replaces it.
    for (Entry& entry : read) {
        // Keys 1, 2, 1 end as two entries: key 1 in its first position with the last record, then
        // key 2.
        bool replaced = false;
        for (Entry& existing : entries) {
            if (existing.key == entry.key) {
                existing = std::move(entry);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            entries.push_back(std::move(entry));
    }
}

std::uint32_t& MotionRecord::SequenceCounter() noexcept
{
    static std::uint32_t counter = 0;
    return counter;
}

// The counter starts at 0, so the first record takes 1. A record built just to be read into uses
// up a number too, while a copy keeps the number of its source.
MotionRecord::MotionRecord()
{
    std::uint32_t& counter = SequenceCounter();
    if (counter == 0xFFFFFFFFu) {
        sequence = 0;
        counter = 1;
    } else {
        sequence = counter + 1;
        ++counter;
    }
}

void MotionRecord::Serialize(Archive& archive)
{
    archive.SerializeUInt32(sequence);
    SerializeDoubleField(archive, time);
    // The flags must precede the optional parts, since they decide which follow: 0x3 means
    // heading, then cells. When writing, the caller has to set them, or filled cells are left out.
    // When reading, a clear bit leaves that field unchanged.
    SerializeUInt16Field(archive, flags);
    if (flags & kHasHeading)
        SerializeFloatField(archive, heading);
    if ((flags & kHasCells) && !archive.IsInError())
        SerializeCellLocationList(archive, cells);
}

void ScriptInvocation::Serialize(Archive& archive)
{
    SerializeCompactId(archive, dataId);
    SerializeVarUInt32(archive, value);
    params.Serialize(archive);
    SerializeBitMask(archive, mask);
}

// Takes at least 4 + 4 + 1 + 8 = 17 bytes, the one being the bit count of an empty mask.
void TimedMaskEntry::Serialize(Archive& archive)
{
    archive.SerializeUInt32(first);
    archive.SerializeUInt32(second);
    SerializeBitMask(archive, mask);
    SerializeDoubleField(archive, time);
}

void KeyedValueEntry::Serialize(Archive& archive)
{
    archive.SerializeUInt32(key);
    archive.SerializeUInt32(subkey);
    SerializePropertyValueField(archive, value);
}

void SerializePropertyValueField(Archive& archive, PropertyValue& value)
{
    // A value may report failure without marking the archive. The second test adds E_FAIL just
    // then, so an error already set is kept.
    if (!archive.IsInError() && !value.Serialize(archive) && !archive.IsInError())
        archive.SetError(E_FAIL);
}

void MapPolyline::Serialize(Archive& archive)
{
    // A point is three 4-byte floats, hence 12 bytes as the bound on the count.
    SerializeCountedList(archive, points, 12, [](Archive& a, Vec3& point) {
        SerializeFloatField(a, point.x);
        SerializeFloatField(a, point.y);
        SerializeFloatField(a, point.z);
    });
    archive.SerializeUInt32(colour);
}

void SerializePositionWithForm(Archive& archive, Position& position)
{
    // The form code comes from the position when writing and from the archive when reading. It
    // goes first because Position::Serialize needs it to choose the layout; if it fails, the
    // position is not touched.
    std::uint8_t form = archive.IsWriting() ? position.GetFlags() : 0;
    if (!SerializeByteField(archive, form))
        return;
    position.Serialize(form, archive);
}
